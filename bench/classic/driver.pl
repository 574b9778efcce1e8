% driver.pl: runs one benchmark program: checks that bench_once/1 gives the program's
% known answer, then times bench_count/1 runs of it, each failed back so the stacks are
% given back, and prints "NAME MILLISECONDS" (or "NAME WRONG ..." for a wrong answer).
% bench_cputime/1 (milliseconds of CPU time) comes from the clock file of the system.
bench_main :-
    bench_name(Name),
    bench_count(N),
    bench_check(Name),
    bench_cputime(T0),
    bench_loop(N),
    bench_cputime(T1),
    T is T1 - T0,
    write(Name), write(' '), write(T), nl.

bench_check(_) :-
    bench_once(R),
    bench_expect(E),
    R == E,
    !.
bench_check(Name) :-
    write(Name), write(' WRONG'), nl.

bench_loop(N) :-
    bench_between(1, N, _),
    bench_once(_),
    fail.
bench_loop(_).

bench_between(L, H, L) :-
    L =< H.
bench_between(L, H, X) :-
    L < H,
    L1 is L + 1,
    bench_between(L1, H, X).
