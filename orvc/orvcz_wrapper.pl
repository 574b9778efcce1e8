% orvcz_wrapper.pl: the wrapper of a C function that Prolog calls: a step function of the
% compiled-module form named after the predicate, which fetches every argument into a C
% local, calls the C function, unifies the results into the arguments and goes on to
% the continuation when its success flag retstate is still set, else fails. Also the
% small writers that the type writers share: argument cells, locals, struct fields,
% sizes and the joiner of result unifications.

% ---- the wrapper ----

% '$czWrapper'(Decl): the whole wrapper of the declaration. Each loop has variables of
% its own, since a loop ends with the bindings of its last turn.
'$czWrapper'(D) :-
    setval('$czdef', D),
    '$czDeclared'(D),
    '$czLine'(['/* ', D, ' */']),
    functor(D, _, A),
    setval('$czarity', A),
    '$czHead'(D),
    '$czOrv'(for(I, 1, A, (arg(I, D, T), '$cdecl'(I, T)))),
    '$czOrv'(for(J, 1, A, (arg(J, D, U), '$cvalue'(J, U)))),
    '$czCallC'(D),
    '$czRcNo',
    '$czOrv'(for(K, 1, A, (arg(K, D, V), '$cunif'(K, V)))),
    '$czUnifEnd',
    '$czFree',
    !,
    '$czReturn',
    '$czLine'(['}']).

% '$czCallC'(Decl): the call of the C function, its result in retstate for a bool
% declaration and in the register block's retstate otherwise.
'$czCallC'(D) :-
    functor(D, N, A),
    '$czRetTarget',
    write(N),
    write('('),
    A1 is A - 1,
    '$czCallArgs'(A1, D, _, _),
    '$czLastArg'(D, A, _),
    '$czLine'([');']),
    !.

'$czRetTarget' :-
    getval('$czBool', yes),
    !,
    write('retstate=').
'$czRetTarget' :-
    write('p->retstate=').

'$czCallArgs'(A1, _, _, _) :-
    A1 =< 0,
    !.
'$czCallArgs'(A1, D, I, T) :-
    '$czOrv'(for(I, 1, A1, (arg(I, D, T), '$cparm'(I, T), write(',')))).

'$czLastArg'(_, A, _) :-
    A =< 0,
    !.
'$czLastArg'(D, A, T) :-
    arg(A, D, T),
    '$cparm'(A, T).

% ---- result unifications ----

'$czRcNo' :-
    setval('$czrc', no).

'$czRcOmit' :-
    setval('$czrc', omit).

% '$czAnd': "retstate &= " before the first result of a wrapper, " & " before each later
% one, nothing while the pushes of a function that C calls are written.
'$czAnd' :-
    getval('$czrc', omit),
    !.
'$czAnd' :-
    getval('$czrc', no),
    !,
    setval('$czrc', yes),
    write('retstate &= ').
'$czAnd' :-
    write(' & ').

'$czUnifEnd' :-
    '$czLine'([;]).

'$czReturn' :-
    '$czLine'(['return(retstate?p->cont:p->fail);']).

% ---- cells, locals and sizes ----

% '$czArg'(I): the cell of argument I: word I+3 of a wrapper's frame; in a function that
% C calls, the cell arity-I+1 below the frame, made unbound while the arguments are
% pushed.
'$czArg'(I) :-
    getval('$czCtoP', no),
    !,
    K is I + 3,
    write('(cf+'),
    write(K),
    write(')').
'$czArg'(I) :-
    getval('$czCtoP', unif),
    !,
    getval('$czarity', A),
    K is A - I + 1,
    write('(cf-'),
    write(K),
    write(')').
'$czArg'(I) :-
    getval('$czarity', A),
    K is A - I + 1,
    write('_cUundef((cf-'),
    write(K),
    write('))').

'$czVar'(I) :-
    write(z),
    write(I).

% '$czFields'(N): the struct fields z1,...,zN;
'$czFields'(N) :-
    N1 is N - 1,
    '$czOrv'(for(J, 1, N1, (write(z), write(J), write(',')))),
    write(z),
    write(N),
    write(;).

% '$czSize'(S): the element count of a fetch: the first of a pair, the local of an int
% argument for [~A], else the size as written.
'$czSize'([S1, _]) :-
    !,
    '$czSize'([S1]).
'$czSize'([~(N)]) :-
    !,
    '$czSizeArg'(N, [int]),
    !,
    '$czVar'(N).
'$czSize'([V]) :-
    !,
    write(V).
'$czSize'(S) :-
    write(S).

% '$czSizeOut'(S): the element count of a result: the second of a pair, the local of an
% int or *(int) argument for [~A].
'$czSizeOut'([_, S2]) :-
    !,
    '$czSizeOut'([S2]).
'$czSizeOut'([~(N)]) :-
    !,
    '$czSizeArg'(N, [*(int), int]),
    !,
    '$czVar'(N).
'$czSizeOut'(S) :-
    '$czSize'(S).

% '$czSizeArg'(N, Types): argument N of the declaration has one of the types, else its
% type is reported.
'$czSizeArg'(N, Ts) :-
    getval('$czdef', D),
    integer(N),
    arg(N, D, T),
    nonvar(T),
    '$czOrv'(member(T, Ts)),
    !.
'$czSizeArg'(N, _) :-
    '$czTypeError'(N).
