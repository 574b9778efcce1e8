% marks.pl: a clause variable bound before a disjunction's mark is reset on
% backtracking past the mark, though collections run while the mark is the newest
% choice point (control_marks.cases).
c :-
    member(G, [t, u, t]),
    ( G -> write(G) ; write(failed(G)) ),
    nl,
    fail.
c.

t :-
    findall(f(b), true, X),
    ( X = [] ; true ).

u.
