% cz_types.pl: the Prolog side of cz_types.cz, whose C functions call back into notify/2,
% pname/2 and scale/2; notify/2 calls C again.
notify(X, _) :-
    X < 0,
    !,
    fail.
notify(X, Y) :-
    X > 100,
    !,
    Y is X + a.
notify(X, Y) :-
    add3(X, X, Z),
    Y is Z * 10.

pname(T, S) :-
    functor(T, N, _),
    atom_codes(N, S).

scale(X, Y) :-
    greet(scale, _),
    withfloat(X, Y).

% run_types: every function of cz_types.cz called once.
run_types :-
    check((add3(1, 2, _), cz_return_value(_))),
    check(even(4)),
    check(\+ even(3)),
    check(half(3, _)),
    check(sum3(s(1, 2, 3), _)),
    check(fsum2(p(1.5, 2), _)),
    check(sumn(3, v(1, 2, 3), _)),
    check(sumn(3, v(1, _, 2 + 3), _)),
    check(iota(3, _)),
    check(iota(2, v(_, 7))),
    check(rowsum(r(r(1, 2), r(3, 4), r(5, 6)), _)),
    check(fiota(3, _)),
    check(fsum(v(1, 2, 3.5), _)),
    check(frows(v(v(1, 2), v(3, 4)), _)),
    check(greet(world, _)),
    check(upcase("abc", _)),
    check(joinw(w(a, "bc", d), 3, _)),
    check(klen(abcd, _)),
    check(kcopy(ab, _)),
    check(kfirst(t(x, yz), _)),
    check(castint(int(41), _)),
    check(mkcast(int(_))),
    newbox(B),
    readbox(B, V),
    check(box(V)),
    check(arity(f(a, b, c), _)),
    check(maketerm(_)),
    check(relay(4, _)),
    check(\+ relay(-1, 0)),
    check(\+ relay(101, 0)),
    check(describe(g(h), _)),
    check(add3(1, 2, 4)),
    check(joinw(_, 1, _)).

box(_).
