% prover.pl: a sequent prover for propositional logic (Wang's method) over a list of
% formulas, of which all but the last two are tautologies.
bench_name(prover).
bench_count(2500).
bench_once(Rs) :-
    formulas(Fs),
    prove_all(Fs, Rs).
bench_expect([yes,yes,yes,yes,yes,yes,yes,yes,no,no]).

formulas([
    imp(p, p),
    or(p, not(p)),
    imp(and(p, q), and(q, p)),
    imp(imp(p, imp(q, r)), imp(imp(p, q), imp(p, r))),
    equiv(not(and(p, q)), or(not(p), not(q))),
    equiv(not(or(p, q)), and(not(p), not(q))),
    imp(and(imp(p, q), and(imp(q, r), imp(r, s))), imp(p, s)),
    equiv(and(p, or(q, and(r, s))), or(and(p, q), and(and(p, r), and(p, s)))),
    imp(or(p, q), and(p, q)),
    equiv(imp(p, q), imp(q, p))]).

prove_all([], []).
prove_all([F|Fs], [R|Rs]) :-
    (   proves([], [], [], [F])
    ->  R = yes
    ;   R = no
    ),
    prove_all(Fs, Rs).

% proves(Atoms1, Left, Atoms2, Right): the sequent Atoms1, Left |- Atoms2, Right holds;
% the atom lists hold the propositional letters met so far on each side.
proves(A1, [], A2, []) :-
    !,
    shared(A1, A2).
proves(A1, [not(X)|L], A2, R) :-
    !,
    proves(A1, L, A2, [X|R]).
proves(A1, [and(X, Y)|L], A2, R) :-
    !,
    proves(A1, [X, Y|L], A2, R).
proves(A1, [or(X, Y)|L], A2, R) :-
    !,
    proves(A1, [X|L], A2, R),
    proves(A1, [Y|L], A2, R).
proves(A1, [imp(X, Y)|L], A2, R) :-
    !,
    proves(A1, L, A2, [X|R]),
    proves(A1, [Y|L], A2, R).
proves(A1, [equiv(X, Y)|L], A2, R) :-
    !,
    proves(A1, [and(imp(X, Y), imp(Y, X))|L], A2, R).
proves(A1, [P|L], A2, R) :-
    !,
    proves([P|A1], L, A2, R).
proves(A1, L, A2, [not(X)|R]) :-
    !,
    proves(A1, [X|L], A2, R).
proves(A1, L, A2, [and(X, Y)|R]) :-
    !,
    proves(A1, L, A2, [X|R]),
    proves(A1, L, A2, [Y|R]).
proves(A1, L, A2, [or(X, Y)|R]) :-
    !,
    proves(A1, L, A2, [X, Y|R]).
proves(A1, L, A2, [imp(X, Y)|R]) :-
    !,
    proves(A1, [X|L], A2, [Y|R]).
proves(A1, L, A2, [equiv(X, Y)|R]) :-
    !,
    proves(A1, L, A2, [and(imp(X, Y), imp(Y, X))|R]).
proves(A1, L, A2, [P|R]) :-
    proves(A1, L, [P|A2], R).

shared([X|_], L) :-
    on(X, L),
    !.
shared([_|T], L) :-
    shared(T, L).

on(X, [X|_]).
on(X, [_|T]) :-
    on(X, T).
