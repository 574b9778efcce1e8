% First-argument dispatch: clauses selected by an atom, a small integer or a structure
% in the first argument, with clauses of a variable or a box there matching any; a
% selected clause whose guard fails, a cut in a clause that is not the last, more than
% four clauses with and without a declared mode.
:- module(prog_dispatch).
:- public kind/2, pick/2, guarded/3, cut_first/2, many/2, moded/2, len/2, walk/2,
          boxes/2, edge/2, tail/2.
:- mode moded(+, ?).
kind([], nil).
kind([_|_], list).
kind(f(X), f(X)).
kind(f(_, _), f2).
kind(7, seven).
pick(a, 1).
pick(X, any(X)).
pick(b, 2).
pick(a, 3).
guarded(k, X, big) :-
    X > 10.
guarded(k, X, small) :-
    X < 5.
guarded(j, _, j).
cut_first(a, X) :-
    !,
    X = first.
cut_first(a, second).
cut_first(b, third).
many(a, 1).
many(b, 2).
many(c, 3).
many(d, 4).
many(e, 5).
many(a, 6).
moded(a, 1).
moded(b, 2).
moded(c, 3).
moded(d, 4).
moded(e, 5).
len([], 0).
len([_|T], N) :-
    len(T, M),
    N is M + 1.
walk(leaf, []).
walk(node(L, V, R), Vs) :-
    walk(L, Ls),
    walk(R, Rs),
    append(Ls, [V|Rs], Vs).
boxes(1.5, float).
boxes(36028797018963968, big).
boxes("ab", codes).
boxes(X, other(X)).
edge(36028797018963967, top).
edge(-36028797018963967, bottom).
edge(0, zero).
tail(a, X) :-
    tail(b, X).
tail(b, X) :-
    tail(c, X).
tail(c, done).
append([], L, L).
append([H|T], L, [H|R]) :-
    append(T, L, R).
