% Control constructs whose goals the debugger shows from the construct's copy.
shape(X, Y) :- ( X = f(A), pos(A, _) -> mk(big(A, _), Y) ; \+ isg(X, _), mk(other(_, X), Y) ).
pos(A, B) :- A > 1, B = A.
isg(g(_), _).
mk(T, T).
