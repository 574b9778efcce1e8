% pv(File, Module, Options): pass 0 and pass V of a run over the file, without the rest.
pv(F, M) :-
    pv(F, M, []).

pv(F, M, O) :-
    call('_orv', (pset, pVinit, compile_option(O))),
    setval('$p0orcount', 0),
    setmem(28, compiled),
    consult(F),
    setmem(28, true),
    call('_orv', '$pVpass'(M)).

% modes(Module): the declared modes and the exit modes of each predicate of the module.
modes(M) :-
    module(M),
    current_predicate(_, H),
    predicate(H, _, K, _, D, _),
    functor(H, N, A),
    exit_modes(N / A, E),
    module(public),
    write(N / A - K - D - E),
    nl,
    module(M),
    fail.
modes(_) :-
    module(public).

exit_modes(K, E) :-
    '$cbget'('$pmVout', '$pmVdef', K, E),
    !.
exit_modes(_, none).

% marks(Module): the last-call mark of each predicate of the module.
marks(M) :-
    module(M),
    current_predicate(_, H),
    functor(H, N, A),
    '$cbget'('$pVtail', 0, N / A, T),
    module(public),
    write(N / A - T),
    nl,
    module(M),
    fail.
marks(_) :-
    module(public).
