% arith_same.pl: the goals of arith.pl consulted, then compiled and loaded, over a table
% of values; prints "same" when every answer of the compiled module, with the texts of
% the error reports it made, is a variant of the consulted one (variant/2 and show/1 of
% same_answers.pl), else the rows that differ.
values([0, 7, -7, 32000, 36028797018963967, -36028797018963968, 9223372036854775807,
        18446744073709551616, 2.5, -0.5, a, [3]]).

kinds([add1, add32767, add32768, addneg, sub0, sub5, sum, diff, neg, plus, mul,
       square, div, idiv, mod, rem, and, andw, or, orw, not, tilde, shl, shr, max, min,
       max3, min3, float, floor, ceil, ceiling, round, truncate, int, exp, log, pow, pow2,
       sqrt, abs, sin, cos, tan, asin, acos, atan, atan2, sinh, cosh, tanh, tokanji,
       toascii, pi, e, maxint, minint, list, nested, mixed, folded, edge, edgeneg, big,
       float_constant, form_sum, form_power, form_exponent, unknown, unknown4,
       compound_result, max_whole, unbound, fresh, atom, self, self_general, result,
       bound_result, zero, zero_int, zero_mod, const_zero, const_type, const_big, log_zero,
       sqrt_neg]).

relations([eq, ne, ne2, lt, gt, le, ge, sum, type, zero, log, unbound]).

states([call, unify, build, twice, test, chain, disjunction, condition]).

in(X, [X|_]).
in(X, [_|L]) :-
    in(X, L).

% answer(Goal, A): the answers of Goal with the texts of the error reports it made, which
% the display hook of the front end collects while it runs.
answer(G, L - S) :-
    setval(said, []),
    setmem(27, true),
    findall(G, G, L),
    setmem(27, none),
    getval(said, S).

tcl_display(T) :-
    getval(said, S),
    setval(said, [T|S]).

answers([L1, L2, L3, L4]) :-
    findall(ev(K, X) - A, (kinds(Ks), in(K, Ks), values(Vs), in(X, Vs),
                           answer(ev(K, X, _), A)), L1),
    findall(rel(K, X, Y) - A, (relations(Ks), in(K, Ks), values(Vs), in(X, Vs),
                               in(Y, [3, 2.5, 36028797018963968]),
                               answer(rel(K, X, Y, _), A)), L2),
    findall(state(K, X) - A, (states(Ks), in(K, Ks), in(X, [4, 36028797018963967, 1.5]),
                              answer(state(K, X, _), A)), L3),
    findall(A, (answer(fib(21, _), A) ; answer(len([a, b, c], _), A)), L4).

arith_same :-
    consult(same_answers),
    consult(arith),
    answers(I),
    compile(arith),
    load_compiled_modules(arith),
    answers(C),
    ( variant(C, I) -> write(same), nl ; differ(I, C) ).

% differ(I, C): the rows of the consulted and the compiled answers that differ.
differ([], []).
differ([X|I], [Y|C]) :-
    ( variant(X, Y) -> true ; X = [_|_] -> differ(X, Y) ; show([X, Y]) ),
    differ(I, C).

% arith_errors: goals of arith.pl that raise errors, each reported and then failing; then
% a throw after an error, which the catch around both takes.
arith_errors :-
    in(G, [rel(type, 1, 2, _), rel(sum, f(1), 2, _), rel(zero, 7, 2.5, _),
           rel(log, 3, 0, _), rel(lt, 1, foo(2), _), ev(result, 7, _), ev(and, [a], b),
           ev(const_zero, 7, 1), ev(const_type, 7, 2), ev(pow2, 1.5, 3)]),
    ( G -> write(G) ; write(failed) ),
    nl,
    fail.
arith_errors :-
    ( catch(t, (ev(result, 1, _) ; throw(t))) -> write(caught) ; write(not_caught) ),
    nl.
