% Goals run in source order and backtracking undoes what they did: a cut in a callee's
% disjunction cuts the callee only, a binding that is/2 made in a disjunction's first
% branch is gone when the second runs (a fresh variable and a head variable), and
% the tests that begin a body run before the unifications after them, and an output
% argument's equation stays in front of the tests after it.
:- module(prog_backtrack).
:- public callee_cut/1, second_cut/1, is_undone/3, head_undone/2, test_first/1,
   compare_first/1, culprit_first/1, output_first/2, branch_test/1.
:- mode output_first(?, -).
callee_cut(X) :-
    ( cut_first(X)
    ;   X = b
    ).
cut_first(a) :-
    ( !
    ;   true
    ).
second_cut(a) :-
    cut_second(_, a).
second_cut(a).
cut_second(a, _) :-
    ( call(true)
    ;   !
    ).
is_undone(X, a, a) :-
    ( Y is 0,
      Y = a
    ; call(true),
      Y = X
    ).
head_undone(Y, a) :-
    ( Y is 0
    ; true
    ),
    Y = g(a).
test_first(_) :-
    X == 2,
    X = 2.
compare_first(_) :-
    3 > X,
    X = 2,
    write(ok(X)),
    nl.
culprit_first(_) :-
    a =\= X,
    X = a.
output_first(_, Y) :-
    Y = a,
    Y == a.
branch_test(X) :-
    findall(f(c), true, Y),
    ( X > a,
      Y = a
    ; true
    ).
