% Compiled (compact and fastcode), the report of an undefined call shows the argument
% copied four levels deep, "?" below: "*** Undefined predicate call in
% missing([[a,a,?|?]])". Consulted the goal's variable is a frame variable of the
% clause, whose value the report shares whole: missing([[a,a,a]]). Compiled code calls
% the goal built as a term, which the report copies like any other term.
% Query: p0([a,a,a], Q, R).
:- module(undefined_call_culprit).
:- public p0/3.
p0(X,a,a) :-
    missing([X]).
