% cz_bounds.pl: calls of cz_bounds.cz whose sizes are inside and outside the blocks.
check(G) :-
    call(G),
    !,
    writeq(G),
    nl.
check(G) :-
    write(failed(G)),
    nl.

run_bounds :-
    check(count(3, _)),
    check(count(5, _)),
    check(count(-1, _)),
    check(count(9, v(7, 8))),
    check(fcount(2, _)),
    check(fcount(5, _)),
    check(grid(2, _)),
    check(grid(3, _)),
    check(cut(3, _)),
    check(cut(40, _)),
    check(cut(-2, _)),
    check(tsum(s(1, 2, 3), _)),
    check(tsum(s(1, 2, 3, 4), _)),
    check(tsum(s(1, 2), _)),
    check(tsum(seven, _)),
    check(tsum(_, _)),
    check(fsum(p(1.5, 2), _)),
    check(fsum(p(1.5), _)).
