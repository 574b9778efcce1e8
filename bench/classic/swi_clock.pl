% swi_clock.pl: CPU time in milliseconds for the benchmark driver, on the yardstick system.
bench_cputime(T) :-
    statistics(cputime, S),
    T is integer(S * 1000).
