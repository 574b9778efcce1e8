% orv_options.pl: the compile options and the compiler's global values: their defaults
% (pset/0), the per-predicate stores and option defaults of a run (pVinit/0), the
% option-list parser behind compile_option/1 and the option test '$pVoptOn'/1.

% ---- defaults ----

% pset: every global value of the compiler to its default, and the public flag off for
% the compiler's own helpers, so that they do not answer for the user's predicates.
pset :-
    '$pVdefaults',
    module(M),
    module('_orv'),
    '$pVhide',
    module(M).

'$pVdefaults' :-
    setval('$pVopt', compact),
    setval('$pVopt2', nointerrupt),
    setval('$pVopt3', nopublic),
    setval('$pVopt4', nolog),
    setval('$pVopt5', nocsource),
    setval('$pVrcount', +(0, 8)),
    setval('$paVs', paVsk(_)),
    setval('$pMpgsMode', inact),
    setval('$pMpsize', 2048),
    setval('$pMdplan', none),
    setval('$pMdneckDone', no),
    setval('$pMddirects', []),
    setval('$p2lateTemps', []),
    setval('$pVdbs', pVd(_)),
    setval('$pmVdbs', pmVdb(_, _, _)),
    setval('$pmVdef', 0),
    setval('$pmVref', 1),
    setval('$pmVown', 2),
    setval('$pEmess', []),
    setval('$pWopen', no),
    setval('$p2Ptro', no),
    setval('$paVinCalled', no).

'$pVhide' :-
    '$ml'(c_compile, 1),
    '$ml'(pset, 0),
    '$ml'(member, 2),
    '$ml'(for, 3),
    '$ml'(for, 4),
    '$ml'(pVinit, 0),
    '$ml'(pWbegin, 2),
    '$ml'(pWend, 3),
    '$ml'(pWfent, 0),
    '$ml'(pWfuncName, 1),
    '$ml'(pWfuncName, 2),
    '$ml'(pWline, 0).

% pVinit: the per-predicate stores of a run made anew, and the option defaults.
pVinit :-
    '$pVfreeStore'('$pVtail'),
    '$pVfreeStore'('$pVneck'),
    '$pVfreeStore'('$pVdb'),
    fail.
pVinit :-
    '$pVnewStore'('$pVdb'),
    '$pVnewStore'('$pVneck'),
    '$pVnewStore'('$pVtail'),
    setval('$pVopt', compact),
    setval('$pVrcount', +(0, 8)),
    setval('$pVopt2', nointerrupt),
    setval('$pVopt3', nopublic),
    setval('$pVopt4', nolog),
    setval('$pVopt5', nocsource),
    setval('$pVsource', none).

'$pVfreeStore'(S) :-
    '$cisi'(S),
    '$cbfree'(S, 0),
    '$cfree'(S).

'$pVnewStore'(S) :-
    '$ccnew'(S, '$pVdbs', '$pVdbs'),
    '$cbnew'(S, 0, 62, 4).

% ---- option lists ----

% compile_option(Options): the defaults, then the list; a bad element warns with the
% whole list, the elements before it staying in force.
compile_option(O) :-
    pset,
    '$pVsetopt'(O),
    !.
compile_option(O) :-
    '$pEmessage'(1, 'Invalid option', O).

'$pVsetopt'(X) :-
    var(X),
    !,
    fail.
'$pVsetopt'([H|T]) :-
    !,
    nonvar(H),
    '$pVsetopt'(H),
    '$pVsetopt'(T).
'$pVsetopt'([]) :-
    !.
'$pVsetopt'(compact) :-
    !,
    setval('$pVopt', compact).
'$pVsetopt'(fastcode) :-
    !,
    setval('$pVopt', fastcode),
    '$pVfastRcount'(1280).
'$pVsetopt'(reduce(N)) :-
    !,
    integer(N),
    setval('$pVrcount', N).
'$pVsetopt'(nointerrupt) :-
    !,
    setval('$pVopt2', nointerrupt).
'$pVsetopt'(interrupt) :-
    !,
    setval('$pVopt2', interrupt).
'$pVsetopt'(public) :-
    !,
    setval('$pVopt3', public).
'$pVsetopt'(csource) :-
    !,
    setval('$pVopt5', csource).
'$pVsetopt'(nocsource) :-
    !,
    setval('$pVopt5', nocsource).
'$pVsetopt'(log) :-
    !,
    setval('$pVopt4', log).
'$pVsetopt'(nolog) :-
    setval('$pVopt4', nolog).

% '$pVfastRcount'(N): the reduction budget N unless one was given.
'$pVfastRcount'(N) :-
    getval('$pVrcount', +(0, 8)),
    !,
    setval('$pVrcount', N).
'$pVfastRcount'(_).

% ---- the option test ----

'$pVoptOn'(small) :-
    !,
    getval('$pVopt', O),
    O \= fastcode.
'$pVoptOn'(optimize) :-
    !.
'$pVoptOn'(fastcode) :-
    !,
    getval('$pVopt', fastcode).
'$pVoptOn'(interrupt) :-
    !,
    getval('$pVopt2', interrupt).
'$pVoptOn'(allpublic) :-
    !,
    getval('$pVopt3', public).
'$pVoptOn'(log) :-
    !,
    getval('$pVopt4', log).
'$pVoptOn'(nocsource) :-
    getval('$pVopt5', nocsource).
