% Fixed: the structure builders take the constant's cell address (slots.cases).
% Compiled for size, the generated C does not build: a three-argument term made from two
% variables seen before and a constant passes the constant's K-table entry (CELL **) to
% _cUfunc3, which wants a CELL * ("passing argument 3 of '_cUfunc3' from incompatible
% pointer type"); the module is not loaded and p0/1 is undefined. Consulted and fastcode:
% p0(a) succeeds. Also with p1(X), p1(f(X, a, X)) or p1(X), call(f(X, a, X)) as the body.
% Query: p0(Q).
:- module(cfunc_constant_argument).
:- public p0/1.
p0(a) :-
    p1(X),
    findall(X, true, X).
p1(a).
