% Negations whose goal holds a cut: the cut is local to the negated goal, also inside a
% disjunction or the branch of an if-then-else, so the negation still holds when the
% goal fails after its cut.
:- module(prog_cutneg).
:- public plain/0, in_or/1, in_then/1.
item(a).
item(b).
plain :-
    \+ (item(_), !, fail).
in_or(X) :-
    \+ (item(X) ; X = c, !, fail).
in_then(X) :-
    \+ (item(X) -> !, fail ; true).
