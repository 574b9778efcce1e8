% cz_stores.pl: the Prolog side of cz_stores.cz: digits/2 gives the digits of a number,
% and for -1 runs kept/2 first, whose texts the end of the run gives back.
digits(-1, "x") :-
    !,
    kept(30, _).
digits(N, S) :-
    number_codes(N, S).

run_stores :-
    check(kept(40, _)),
    check(given_back(100, _)),
    check(nested(5)),
    check(given_back(1, _)),
    check(kept(70, _)),
    check(given_back(64, _)).
