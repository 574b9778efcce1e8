% crypt.pl: SEND + MORE = MONEY, digit by digit from the right with the carries.
bench_name(crypt).
bench_count(50).
bench_once([S,E,N,D,M,O,R,Y]) :-
    solve(S, E, N, D, M, O, R, Y).
bench_expect([9,5,6,7,1,0,8,2]).

solve(S, E, N, D, M, O, R, Y) :-
    Digits = [0,1,2,3,4,5,6,7,8,9],
    take(D, Digits, R1),
    take(E, R1, R2),
    column(D, E, 0, Y, C1, R2, R3),
    take(N, R3, R4),
    take(R, R4, R5),
    column(N, R, C1, E, C2, R5, R5),
    take(O, R5, R6),
    column(E, O, C2, N, C3, R6, R6),
    take(S, R6, R7),
    S > 0,
    take(M, R7, _),
    M > 0,
    column(S, M, C3, O, M, R7, R7).

% column(A, B, Carry, Sum, CarryOut, Free0, Free): A + B + Carry gives digit Sum and
% CarryOut; a Sum not yet chosen is taken from Free0.
column(A, B, C, Sum, Cout, Free0, Free) :-
    T is A + B + C,
    Digit is T mod 10,
    Cout is T // 10,
    digit(Sum, Digit, Free0, Free).

digit(Sum, Digit, Free, Free) :-
    nonvar(Sum),
    !,
    Sum =:= Digit.
digit(Digit, Digit, Free0, Free) :-
    take(Digit, Free0, Free).

take(X, [X|T], T).
take(X, [H|T], [H|R]) :-
    take(X, T, R).
