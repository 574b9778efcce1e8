% neck_codes.pl: codes(Predicates) shows, after a compile run, the determinism code that
% the run gave each Name/Arity, or none.
codes([]).
codes([P|Ps]) :-
    (   '$cbget'('$pVneck', 0, P, C),
        integer(C)
    ->  true
    ;   C = none
    ),
    write(P = C),
    nl,
    codes(Ps).
