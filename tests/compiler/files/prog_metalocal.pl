% Goals meta-called inside a module reach the module's own predicates before a public
% one of another module with the same name, and a local predicate that a meta-call
% reaches keeps unknown modes, though its direct calls all pass a bound key.
:- module(prog_metalocal).
:- public found/1, called/1, direct/1, pairs/1.
local(mine).
found(L) :-
    findall(X, local(X), L).
called(X) :-
    G = local(X),
    call(G).
key(a, 1).
key(b, 2).
direct(V) :-
    key(a, V).
pairs(L) :-
    findall(K - V, key(K, V), L).
:- module(prog_metaother).
:- public local/1.
local(other).
