% The system clauses the machine's tests run with: the control constructs and an error
% reporter that writes the pair (and the culprit, when there is one). The library
% (unification among it) is part of the engine the tools start.

% ','/2, ;/2, ->/2, \+/1, not/1: control constructs; "$" makes the construct's frame
% transparent to cut, so a cut in a branch cuts the clause that contains the construct.
% Symbol atoms followed by "(" read as prefix operators, so the heads quote their names.
','(A, B) :- $, A, B.

';'(X, E) :- nonvar(X), X = (C -> T), !, $, '$ite'(C, T, E).
';'(A, _) :- $, A.
';'(_, B) :- $, B.

'$ite'(C, T, _) :- call(C), !, $, T.
'$ite'(_, _, E) :- $, E.

'->'(C, T) :- call(C), !, $, T.

'\\+'(G) :- call(G), !, fail.
'\\+'(_).

not(G) :- call(G), !, fail.
not(_).

% '$er'/3: the error reporter, run by the machine when a builtin raises an error.
'$er'(C, K, G) :- var(G), !, write(error(C, K)), nl, fail.
'$er'(C, K, G) :- write(error(C, K, G)), nl, fail.
