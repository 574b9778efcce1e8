% check.pl: check(Goal) shows the goal after its run, or that it failed; shared by the
% Prolog sides of the C-interface cases (cz_types.pl, cz_bounds.pl, cz_stores.pl).
check(G) :-
    call(G),
    !,
    writeq(G),
    nl.
check(G) :-
    write(failed(G)),
    nl.
