% consult.pl: the consult and reconsult handlers of the library. The boot file's drivers
% read a file term by term and hand each term, with its variable-name term, to '$c'/2
% when consulting and to '$t'/2 when reconsulting. A reconsult replaces every predicate
% the file defines: the first clause of a predicate met since the driver's '$mx'/0
% abolishes the old definition, and the predicates met are kept in the seen-set.

% ---- consulting one term ----

% '$c'(Term, Names): runs a directive with the current input saved around it; while
% system cell 28 holds compiled, hands the term to pass 0 of the compiler; else stores it
% as an interpreted clause after the last clause of its predicate. Called by consult/1.
% Pass 0 is called as a goal: the compiler is a module of the program that the library
% does not know of when the build compiles it.
'$c'((:- D), _) :-
    nonvar(D),
    !,
    seeing(F, C),
    '$ex'((:- D), _),
    see(F, C).
'$c'(T, V) :-
    getmem(28, compiled),
    !,
    call('$p0reader'(T, V)).
'$c'(T, V) :-
    getmem(28, '$p0'),
    !,
    '$$p0reader'(T, V).
'$c'(T, V) :-
    '$as'(T, V, 0).

% ---- reconsulting one term ----

% '$t'(Term, Names): as '$c'/2, but a directive's other solutions are cut before the
% input is restored, and every other term is first checked against the builtins and the
% control constructs and its predicate recorded in the seen-set ('$mk'/2). Called by
% reconsult/1 and -/1.
'$t'((:- D), _) :-
    nonvar(D),
    !,
    seeing(F, C),
    '$ex'((:- D), _),
    !,
    see(F, C).
'$t'(T, V) :-
    getmem(28, compiled),
    !,
    '$rk'(T),
    call('$p0reader'(T, V)).
'$t'(T, V) :-
    getmem(28, '$p0'),
    !,
    '$rk'(T),
    '$$p0reader'(T, V).
'$t'(T, V) :-
    '$rk'(T),
    '$as'(T, V, 0).

% '$rk'(Clause): the checks and the seen-set step of a reconsulted clause, for the
% module that is current while it is read. Called by '$t'/2.
'$rk'(T) :-
    '$hd'(T, S),
    module(M),
    '$hc'(M, S),
    '$mk'(M, S).

% '$hc'(Module, Skeleton): a clause for a builtin of module public, read while public is
% current, or for a control construct in any module, is reported as a redefinition
% through the error reporter called as a goal; the check succeeds or fails as the
% reporter does. Any other clause passes.
'$hc'(public, S) :-
    builtin(S),
    !,
    '$er'(9, 0, assert(S)).
'$hc'(_, S) :-
    functor(S, N, A),
    '$ho'(N, A),
    !,
    '$er'(9, 0, assert(S)).
'$hc'(_, _).

% '$mk'(Module, Skeleton): the first clause of a predicate in this reconsult abolishes
% the predicate's old clauses in the current module; later ones find it in the set.
'$mk'(M, S) :-
    '$mc'(M - S),
    !.
'$mk'(M, S) :-
    '$mz'(M - S),
    functor(S, N, A),
    abolish(N, A).

% ---- the reconsult seen-set ----

% The seen-set is the hash in slot 3 of the instance '$sz'. Its elements are terms
% Module - Skeleton; the hash takes all unbound variables for one key, so the skeletons
% of one predicate are one element and a lookup costs the same however many predicates
% the file defines.

% '$mx'/0: an empty seen-set; the collection of the last reconsult is released. Called
% by the reconsult driver.
'$mx' :-
    '$cbfree'('$sz', 3),
    '$cbnew'('$sz', 3, 30, 'b$hash1').

% '$mx'(Name, Arity): removes the element Name/Arity when it is there; fails only when
% there is no seen-set.
'$mx'(N, A) :-
    '$cbdel'('$sz', 3, N / A).

% '$mc'(Key): true when the key is in the seen-set. Called by '$mk'/2.
'$mc'(K) :-
    '$cbget'('$sz', 3, K, E),
    E \= '$end_'.

% '$mz'(Key): adds the key to the seen-set. Called by '$mk'/2.
'$mz'(K) :-
    '$cbput'('$sz', 3, 0, K).

% '$ms'(Keys): the keys of the seen-set, in the hash's order; [] when there is no
% seen-set. Called by the reconsult driver, which gives the set back with '$mr'/1.
'$ms'(L) :-
    '$cbre'('$sz', 3),
    !,
    '$mq'(L).
'$ms'([]).

% '$mq'(Keys): the keys from the seen-set's cursor on.
'$mq'(L) :-
    '$$cbne'('$sz', 3, K, _),
    '$mq'(K, L).

'$mq'('$end_', []) :-
    !.
'$mq'(K, [K|L]) :-
    '$mq'(L).

% '$mr'(Keys): a seen-set of the keys.
'$mr'(L) :-
    '$mx',
    '$mv'(L).

'$mv'([]).
'$mv'([K|L]) :-
    '$mz'(K),
    '$mv'(L).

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
