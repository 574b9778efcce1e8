% failing_hook.pl: a Java output hook that raises an error for texts of more than three
% codes.
tavi_putstr(S) :- length(S, N), N > 3, !, arg(a, f(N), b).
tavi_putstr(S) :- write(got(S)), nl.
