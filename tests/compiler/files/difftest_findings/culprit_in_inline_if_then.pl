% Consulted, the report of an arithmetic error in the condition of an if-then of a
% clause body copies the culprit four levels deep, "?" below: "*** Invalid arithmetic
% expression in h([[a,?|?]],a) is a", since the if-then runs as a term called by the
% control construct. Compiled (compact and fastcode) the if-then is compiled in line and
% the report shares the variable's value whole: h([[a,a]],a). The goals of generated
% disjunctions and negations are marked as called; those of an if-then compiled in line
% are not yet.
% Query: p3(1, Q, R).
:- module(culprit_in_inline_if_then).
:- public p3/3.
p3(0, W, h(W, a)).
p3(N, X, a) :-
    N > 0,
    N1 is N - 1,
    p3(N1, [X], Y),
    X = [a, a],
    (   Y is a
    ->  true
    ).
