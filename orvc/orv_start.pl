% orv_start.pl: the part of the compiler module _orv that start-up reads: the table of
% the predicates the module registers (callable by name from every module; the other
% sources are read the first time one of them is called) and the protected-module
% table, which start-up fills before any compile run or module command.

:- public compile/1, compile/2, '$intr'/0, pset/0, pVinit/0, compile_option/1,
          '$p0reader'/2, c_compile/1, '$init_protected_module'/0, protect_modules/1,
          unprotect_modules/1, protected_module/1, member/2, for/3, for/4,
          load_compiled_modules/1, load_compiled_modules/2, load_compiled_modules/3,
          link_compiled_modules/2, link_compiled_modules/3,
          link_standalone_loadmodule/2, link_standalone_loadmodule/3,
          delete_compiled_modules/0, delete_compiled_modules/1.

% ---- protected modules ----

% The protected names are the set in slot 0 of the instance '$ovm'. Compile runs and
% module commands never abolish a protected module, and a run never compiles one.

% '$init_protected_module': makes the table once, protecting public, the compiler and
% every other module that start-up has registered by now.
'$init_protected_module' :-
    '$cisi'('$ovm'),
    !.
'$init_protected_module' :-
    setval('$ovms', ovms(_)),
    '$ccnew'('$ovm', '$ovms', '$ovms'),
    '$cbnew'('$ovm', 0, 14, 3),
    protect_modules([public, '_orv']),
    '$pinit_registered'.

% '$pinit_registered': protects the modules that exist when the table is made: the
% compiler modules and bridges that start-up registers, never a user's.
'$pinit_registered' :-
    call(current_module(M)),
    protect_modules(M),
    fail.
'$pinit_registered'.

% protect_modules(Names), unprotect_modules(Names): a name or a nested list of names;
% an element that is neither fails after the elements before it have been handled.
protect_modules([H|T]) :-
    !,
    protect_modules(H),
    protect_modules(T).
protect_modules(X) :-
    atom(X),
    '$cbput'('$ovm', 0, _, X).

unprotect_modules([H|T]) :-
    !,
    unprotect_modules(H),
    unprotect_modules(T).
unprotect_modules(X) :-
    atom(X),
    '$cbdel'('$ovm', 0, X).

% protected_module(Name): the atom is in the table.
protected_module(M) :-
    atom(M),
    '$cbget'('$ovm', 0, M, V),
    V \= '$end_'.

% p0abolish_module(Name): abolishes the module unless it is protected.
p0abolish_module(M) :-
    protected_module(M),
    !.
p0abolish_module(M) :-
    call(abolish_module(M)).
