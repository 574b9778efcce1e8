% orv_start.pl: what start-up reads of the compiler module _orv: the protected-module
% table is made by $init, before any compile run or module command, and holds public,
% _orv and every other module that start-up has registered by then (never a user's).

% The program whose path in the library directory load_compiled_modules/2 passes on.
'$pVcommandName'(orvc).

'$init_protected_module' :-
    '$cisi'('$ovm'),
    !.
'$init_protected_module' :-
    setval('$ovms', ovms(_)),
    '$ccnew'('$ovm', '$ovms', '$ovms'),
    '$cbnew'('$ovm', 0, 14, 3),
    '$cbput'('$ovm', 0, _, []),
    (   call(current_module(M)),
        '$cbput'('$ovm', 0, _, M),
        fail
    ;   true
    ).
