% Constructs whose own goals switch the debugger on and off.
on(X, Y) :- ( X = f(A), trace, pos(A, _) -> mk(big(A, _), Y) ; mk(none(_), Y) ).
off(X, Y) :- ( X = g(A) ; X = h(A) ), ( \+ isg(X), trace, mk(t(A, _), Y), notrace -> mk(u(Y, _), Z) ; Z = n ), write(Z), nl.
pos(A, B) :- A > 1, B = A.
isg(g(_)).
mk(T, T).
