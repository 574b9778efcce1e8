% consult.pl: the consult handlers of the library. The boot file's consult driver reads
% a file term by term and hands each term, with its variable-name term, to '$c'/2.

% ---- consulting one term ----

% '$c'(Term, Names): runs a directive with the current input saved around it; while
% system cell 28 holds compiled, hands the term to pass 0 of the compiler; else stores it
% as an interpreted clause after the last clause of its predicate. Called by consult/1.
'$c'((:- D), _) :-
    nonvar(D),
    !,
    seeing(F, C),
    '$ex'((:- D), _),
    see(F, C).
'$c'(T, V) :-
    getmem(28, compiled),
    !,
    '$p0reader'(T, V).
'$c'(T, V) :-
    getmem(28, '$p0'),
    !,
    '$$p0reader'(T, V).
'$c'(T, V) :-
    '$as'(T, V, 0).

% '$p0reader'(Term, Names): pass 0 of the compiler. Until the compiler is built, a
% consulted term is stored as an interpreted clause, as '$c'/2 would.
'$p0reader'(T, V) :-
    '$as'(T, V, 0).

% ---- system clauses, head skeletons and abolishing ----

% '$ab'(Term, _): runs a directive once, or stores any other term (and a directive that
% fails) as a system clause and fails.
'$ab'((:- D), _) :-
    call(D),
    !.
'$ab'(T, _) :-
    '$as'(T, _, 2),
    fail.

% '$hd'(Clause, Skeleton): the most general term with the name and arity of the head.
'$hd'((H :- _), S) :-
    nonvar(H),
    !,
    functor(H, N, A),
    functor(S, N, A).
'$hd'(C, S) :-
    functor(C, N, A),
    functor(S, N, A).

% '$ho'(Name, Arity): the control constructs a reconsulted clause may not redefine.
'$ho'(',', 2) :- !.
'$ho'(';', 2) :- !.
'$ho'('->', 2).

% '$pe'(Clause, _): abolishes the predicate of the clause's head, then fails.
'$pe'(C, _) :-
    '$hd'(C, S),
    functor(S, N, A),
    abolish(N, A),
    fail.
