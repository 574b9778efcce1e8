% query.pl: a database query: pairs of regions whose population densities differ by
% less than five per cent, the denser first (density in people per 100 square units).
bench_name(query).
bench_count(500).
bench_once(N) :-
    findall(A-B, pair(A, B), L),
    count(L, 0, N).
bench_expect(17).

pair(A, B) :-
    density(A, D1),
    density(B, D2),
    D1 > D2,
    T1 is 20 * D1,
    T2 is 21 * D2,
    T1 < T2.

density(R, D) :-
    region(R, Pop, Area),
    D is (Pop * 100) // Area.

count([], N, N).
count([_|T], N0, N) :-
    N1 is N0 + 1,
    count(T, N1, N).

region(r01, 8250, 3450). region(r02, 10370, 9551). region(r03, 5520, 1300).
region(r04, 2210, 3287). region(r05, 12060, 5960). region(r06, 6480, 2880).
region(r07, 4590, 1630). region(r08, 3380, 4120). region(r09, 9720, 7780).
region(r10, 1550, 2190). region(r11, 7030, 2210). region(r12, 11580, 6260).
region(r13, 2480, 760). region(r14, 6170, 3660). region(r15, 3910, 2750).
region(r16, 8840, 4480). region(r17, 5050, 6120). region(r18, 1290, 330).
region(r19, 7670, 5020). region(r20, 4360, 1510). region(r21, 9180, 3940).
region(r22, 2890, 2300). region(r23, 10940, 8650). region(r24, 3640, 990).
region(r25, 6720, 4770). region(r26, 1830, 1040). region(r27, 8510, 2630).
region(r28, 5840, 3030). region(r29, 4020, 5510). region(r30, 7350, 1870).
