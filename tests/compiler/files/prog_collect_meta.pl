% A findall/3 whose goal is a conjunction of two of the module's local predicates, run
% by the interpreter, which copies the module's constant [a, b] for the call of ans/2
% while the conjunction itself lies on the global stack (collect_meta.cases runs it with
% the stack collector at several intervals).
:- module(prog_collect_meta).
:- public t/1.
t(L) :- findall(A, (cl(B), ans(B, A)), L).
cl([a, b]).
cl([]).
cl([c]).
cl([d, e, f]).
ans(B, A) :-
    body(B, [], R),
    (   R = ok(S)
    ->  A = S
    ;   A = bottom
    ).
body([], S, ok(S)).
body([G|Gs], S0, R) :-
    goal(G, S0, R1),
    (   R1 = ok(S1)
    ->  body(Gs, S1, R)
    ;   R = none
    ).
goal(d, _, none) :- !.
goal(G, S0, ok([G|S0])).
