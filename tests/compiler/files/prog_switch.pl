% Switches at the entry of predicates of more than four clauses with declared modes: one
% position chosen, none for four clauses or too few keys, functors of one name and any
% arity as one key, two positions of as many keys (the higher argument first), an
% output argument left out, a sub-argument, a deterministic predicate and a
% self-recursive one; a predicate without modes, whose first argument dispatches.
:- module(prog_switch).
:- public four/2, five/2, few/2, names/2, equal/2, outp/2, deep/2, walk/2, nomode/2,
          big/2.
:- mode four(+, ?).
:- mode five(+, -).
:- mode few(+, -).
:- mode names(+, -).
:- mode equal(+, +).
:- mode outp(?, -).
:- mode deep(+(+), -).
:- mode walk(+, -).
:- mode big(+, -).
four(a, 1).
four(b, 2).
four(c, 3).
four(d, 4).
five(a, 1).
five(b, 2).
five(a, 3) :-
    !.
five(c, 4).
five(d, 5).
few(a, 1).
few(b, 2).
few(a, 3).
few(b, 4).
few(a, 5).
names(f(x), 1).
names(f(x, y), 2).
names(f, 3).
names(g, 4).
names(h, 5).
equal(a, p).
equal(b, q).
equal(c, r).
equal(d, s).
equal(e, t).
outp(1, a).
outp(2, b).
outp(3, c).
outp(4, d).
outp(5, e).
deep(f(a), 1).
deep(f(b), 2).
deep(f(c), 3).
deep(f(d), 4).
deep(g(e), 5).
walk(a, X) :-
    walk(b, X).
walk(b, X) :-
    walk(c, X).
walk(c, X) :-
    walk(d, X).
walk(d, X) :-
    walk(e, X).
walk(e, done).
nomode(a, 1).
nomode(b, 2).
nomode(c, 3).
nomode(d, 4).
nomode(e, 5).
big(1, small).
big(2, small).
big(36028797018963968, big).
big(3, small).
big(4, small).
