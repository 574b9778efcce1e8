% orv_clock.pl: CPU time in milliseconds for the benchmark driver (clock ticks of 10 ms).
bench_cputime(T) :-
    statistics(_, _, _, _, Ticks, _, _),
    T is Ticks * 10.
