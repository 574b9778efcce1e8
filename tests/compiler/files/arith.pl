% arith.pl: a module of arithmetic goals of every kind, consulted and compiled by
% arith_same.pl, which compares the answers.
:- module(arith).
:- public ev/3, rel/4, state/3, fib/2, len/2.

% ev(Kind, X, R): R is an expression of the kind over X.
ev(add1, X, R) :- R is X + 1.
ev(add32767, X, R) :- R is X + 32767.
ev(add32768, X, R) :- R is X + 32768.
ev(addneg, X, R) :- R is X + (-1).
ev(sub0, X, R) :- R is X - 0.
ev(sub5, X, R) :- R is X - 5.
ev(sum, X, R) :- R is X + X.
ev(diff, X, R) :- R is 3 - X.
ev(neg, X, R) :- R is -X.
ev(plus, X, R) :- R is +X.
ev(mul, X, R) :- R is X * 3.
ev(square, X, R) :- R is X * X.
ev(div, X, R) :- R is X / 4.
ev(idiv, X, R) :- R is X // 3.
ev(mod, X, R) :- R is X mod 7.
ev(rem, X, R) :- R is X rem -7.
ev(and, X, R) :- R is X /\ 12.
ev(andw, X, R) :- R is X and 5.
ev(or, X, R) :- R is X \/ 3.
ev(orw, X, R) :- R is X or 8.
ev(not, X, R) :- R is \X.
ev(tilde, X, R) :- R is ~X.
ev(shl, X, R) :- R is X << 3.
ev(shr, X, R) :- R is X >> 1.
ev(max, X, R) :- R is max(X, 10).
ev(min, X, R) :- R is min(X, 10).
ev(max3, X, R) :- R is max(X, 2, -X).
ev(min3, X, R) :- R is min(-X, 2, X).
ev(float, X, R) :- R is float(X).
ev(floor, X, R) :- R is floor(X / 3).
ev(ceil, X, R) :- R is ceil(X / 3).
ev(ceiling, X, R) :- R is ceiling(X / 3).
ev(round, X, R) :- R is round(X / 4).
ev(truncate, X, R) :- R is truncate(X / 3).
ev(int, X, R) :- R is int(X).
ev(exp, X, R) :- R is exp(X / 100).
ev(log, X, R) :- R is log(X).
ev(pow, X, R) :- R is X ** 3.
ev(pow2, X, R) :- R is 2 ** (X /\ 127).
ev(sqrt, X, R) :- R is sqrt(X).
ev(abs, X, R) :- R is abs(X).
ev(sin, X, R) :- R is sin(X).
ev(cos, X, R) :- R is cos(X).
ev(tan, X, R) :- R is tan(X).
ev(asin, X, R) :- R is asin(X / 100).
ev(acos, X, R) :- R is acos(X / 100).
ev(atan, X, R) :- R is atan(X).
ev(atan2, X, R) :- R is atan2(X, 2).
ev(sinh, X, R) :- R is sinh(X / 100).
ev(cosh, X, R) :- R is cosh(X / 100).
ev(tanh, X, R) :- R is tanh(X).
ev(tokanji, X, R) :- R is tokanji(X).
ev(toascii, X, R) :- R is toascii(X).
ev(pi, X, R) :- R is pi * X.
ev(e, X, R) :- R is e + X.
ev(maxint, X, R) :- R is maxint - X.
ev(minint, X, R) :- R is minint + X.
ev(list, X, R) :- R is [X] + "a".
ev(nested, X, R) :- R is (X + 1) * (X - 1) // 2 + X * (X + X * (X + 1)).
ev(mixed, X, R) :- R is X * 1.5 + 1.
ev(folded, X, R) :- R is X + 2 * 3 + 0 + 1 * 4.
ev(edge, X, R) :- R is X + 36028797018963967.
ev(edgeneg, X, R) :- R is X - 36028797018963968.
ev(big, X, R) :- R is X * 123456789012345678901234567890.
ev(float_constant, X, R) :- R is X + 2.5.
ev(form_sum, X, R) :- R is (X + 0) /\ 1.
ev(form_power, X, R) :- R is (2 ** 3) /\ X.
ev(form_exponent, X, R) :- R is 2 ** floor(X).
ev(unknown, X, R) :- R is foo(X).
ev(unknown4, X, R) :- R is foo(X, R, X, 1).
ev(compound_result, X, R) :- f(R) is X + 1.
ev(max_whole, X, R) :- R is max(X, 1, 2 + X) /\ 1.
ev(unbound, X, R) :- R is X + _.
ev(fresh, X, R) :- R is Y + X, Y = 1.
ev(atom, X, R) :- R is foo + X.
ev(self, X, R) :- Y is Y + X, R = Y.
ev(self_general, X, R) :- Y is X * Y, R = Y.
ev(result, X, R) :- R = a, R is X + 1.
ev(bound_result, X, R) :- R = 8, R is X + 1.
ev(zero, X, R) :- R is X / 0.
ev(zero_int, X, R) :- R is X // 0.
ev(zero_mod, X, R) :- R is X mod 0.
ev(const_zero, _, R) :- R is 1 / 0.
ev(const_type, _, R) :- R is foo + 1.
ev(const_big, _, R) :- R is 2 ** 1000 mod 1000007.
ev(log_zero, X, R) :- R is log(X - X).
ev(sqrt_neg, X, R) :- R is sqrt(-1 - X * X).

% rel(Kind, X, Y, R): R is yes when the comparison of the kind holds.
rel(K, X, Y, R) :- ( rel(K, X, Y) -> R = yes ; R = no ).

rel(eq, X, Y) :- X =:= Y.
rel(ne, X, Y) :- X =\= Y.
rel(ne2, X, Y) :- X =/= Y.
rel(lt, X, Y) :- X < Y.
rel(gt, X, Y) :- X > Y.
rel(le, X, Y) :- X =< Y.
rel(ge, X, Y) :- X >= Y.
rel(sum, X, Y) :- X + 1 > Y * 2.
rel(type, X, Y) :- X + foo < Y.
rel(zero, X, Y) :- X // 0 =:= Y.
rel(log, X, Y) :- log(X - X) >= Y.
rel(unbound, X, _) :- X =< _ + 1.

% state(Kind, X, R): a result used after is/2.
state(call, X, R) :- Y is X * 2, same(Y, R).
state(unify, X, R) :- Y is X + 1, Y = R.
state(build, X, R) :- Y is X - 1, R = f(Y, [Y|Y]).
state(twice, X, R) :- Y is X + 1, Z is Y * Y, R = Y - Z.
state(test, X, R) :- Y is X + 1, Y > 5, R = Y.
state(chain, X, R) :- A is X + 1, B is A + 1, C is B + A, R is C * 2.
state(disjunction, X, R) :- ( X > 3, Y is X * 2 ; Y is X - 1 ), R = Y.
state(condition, X, R) :- ( X + 1 =:= 5 -> R is X * 10 ; R is X ).

same(X, X).

fib(0, 0).
fib(1, 1).
fib(N, F) :-
    N > 1,
    A is N - 1,
    B is N - 2,
    fib(A, FA),
    fib(B, FB),
    F is FA + FB.

len([], 0).
len([_|T], N) :- len(T, M), N is M + 1.
