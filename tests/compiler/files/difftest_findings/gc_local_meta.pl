% Fixed: the interpreter's goal preparation re-reads the goal after a copy that may
% collect, and the unifier of builtins holds collection while it copies a constant
% (tests/compiler/collect_meta.cases, analyser.cases under collection).
% Compiled (compact) and loaded by load_compiled_modules(gc_local_meta), with the stack
% collector run at every 14th check (ORV_GC_EVERY=14), t(L) answers
% [_,[],[c],bottom]: the first solution of the findall/3 is lost or unbound. Consulted,
% without collection, or with cl/1 and ans/2 made public, it answers
% [[b,a],[],[c],bottom]. Which settings show it moves with the text of the run (under
% other module names every 8th or 10th check; once a run did not end). The findall's
% goal is a conjunction, which the interpreter runs, of two of the module's local
% predicates, reached through their local rows; ans/2 holds an if-then-else compiled as
% a disjunction whose commit is a cut. The groundness analyser of bench/classic crashes
% the same way under collection (tests/compiler/analyser.cases).
% Queries: t(L).
:- module(gc_local_meta).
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
