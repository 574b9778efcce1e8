% Fixed: dereferencing leaves argument slots as they are (slots.cases).
% Compiled with fastcode, k2(a) fails; consulted and compiled for size it succeeds once
% (through the second clause of k3/2, X = 0). The call passes one variable twice, and the
% first clause's arguments are an atom and a compound holding that atom. In the C of
% k3/2 the first clause binds X = a through argument 1, then dereferences argument 2 in
% place (_cUderefr, _cUXderefslot writes the value a into the argument's slot); the
% retry undoes X but the slot still holds a, so the second clause's 0 does not match.
% Query: k2(a).
:- module(fastcode_repeated_call_variable).
:- public k2/1.
k2(a) :-
    k3(X, X).
k3(a, h(_, a)).
k3(_, 0).
