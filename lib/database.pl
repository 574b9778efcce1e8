% database.pl: the program database in Prolog, over the clause-chain, enumeration and
% property builtins: clause access and removal, the recorded database, predicate
% properties and enumeration, and the helpers of the boot file's listing. The chain
% builtins look in the current module only. Records are clauses Key :- '$record'(Term)
% of the module '$record', which each record predicate makes current while it works
% and gives back to the caller's module on every way out, failure and errors included.

% ---- clause access ----

% clause/2: clause(Head, Body): every clause of Head's interpreted predicate whose fresh
% copy unifies, in chain order; Body is true for a fact. Called by user programs.
clause(H, B) :-
    '$h0'(H, A),
    '$hk'(A, K),
    '$c0'(H, B, K, _).

% '$c0'/4: '$c0'(Head, Body, Cursor, Names) tries the clauses the walk's cursor comes
% to, each against a fresh copy, with the copy's variable-name table. The walk steps
% under a repeat, so that a long chain costs no stack. Called by clause/2 and the
% compiler.
'$c0'(H, B, K, V) :-
    repeat,
    '$hw'(K, H, C, _),
    (   C == [],
        !,
        fail
    ;   '$cl'(H, B, C, V)
    ).

% clause/3: clause(Head, Body, N): the N-th clause, when it unifies; one solution.
% Called by user programs.
clause(H, B, N) :-
    functor(H, Name, Arity),
    '$hi'(Name, Arity, N, L),
    '$hn'(L, C),
    '$cl'(H, B, C, _).

% ---- removing clauses ----

% abolish/1: abolish(Name/Arity) removes the predicate; any other argument fails.
% abolish/3: abolish(Name, Arity, N) removes the N-th clause, whatever it holds.
% Called by user programs.
abolish(Name / Arity) :-
    abolish(Name, Arity).

abolish(Name, Arity, N) :-
    '$hi'(Name, Arity, N, L),
    '$rt'(_, _, L).

% retract/2: retract(Clause, N) removes the N-th clause when it matches; a term that is
% no rule matches facts only. Called by user programs.
retract((H :- B), N) :-
    !,
    functor(H, Name, Arity),
    '$hi'(Name, Arity, N, L),
    '$rt'(H, B, L).
retract(C, N) :-
    retract((C :- true), N).

% retract/1: removes the first matching clause, and the next one on backtracking; a
% term that is no rule matches facts only. Called by user programs.
retract((H :- B)) :-
    !,
    '$h0'(H, A),
    '$hk'(A, K),
    '$r0'(H, B, K).
retract(C) :-
    retract((C :- true)).

% '$r0'/3: '$r0'(Head, Body, Cursor): removes each clause the walk's cursor comes to
% that matches, one each time it is entered or backtracked into; the walk steps under a
% repeat, and the cut in the disjunction ends it at the end of the chain. Called by
% retract/1.
'$r0'(H, B, K) :-
    repeat,
    '$hw'(K, H, _, L),
    (   L == [],
        !,
        fail
    ;   '$rt'(H, B, L)
    ).

% ---- recording terms ----

% recorda/3, recordz/3, recordn/4: file Term under Key in front of the records of Key's
% name and arity, after them, or after the first N of them; Ref is the record's
% reference. Called by user programs.
recorda(K, T, R) :-
    module(M),
    '$rec'(K, T, R, 0, M).

recordz(K, T, R) :-
    module(M),
    '$rec'(K, T, R, -1, M).

recordn(K, T, N, R) :-
    module(M),
    '$rec'(K, T, R, N, M).

% '$rec'/5: stores the record clause at position N in the record module. A refused
% clause raises its error and fails into the second clause, which gives the caller
% his module back. Called by recorda/3, recordz/3 and recordn/4.
'$rec'(K, T, R, N, M) :-
    module('$record'),
    '$recn'((K :- '$record'(T)), N, R),
    !,
    module(M).
'$rec'(_, _, _, _, M) :-
    module(M),
    fail.

% ---- looking records up ----

% recorded/3: recorded(Key, Term, Ref): every record whose key unifies with Key and
% whose term unifies with Term, in chain order. Called by user programs.
recorded(K, T, R) :-
    module(M),
    '$recd'(K, T, R, M).

% '$recd'/4: the record module is current only while the chain is entered; stepping
% on needs no current module. Called by recorded/3.
'$recd'(K, T, R, M) :-
    module('$record'),
    '$h0'(K, A),
    '$hk'(A, W),
    '$rec0'(K, B, W, R),
    arg(1, B, T),
    module(M).
'$recd'(_, _, _, M) :-
    module(M),
    fail.

% '$rec0'/4: '$rec0'(Key, Body, Cursor, Ref): the records the walk's cursor comes to
% whose key unifies, each with its reference, stepping under a repeat. Called by
% '$recd'/4.
'$rec0'(K, B, W, R) :-
    repeat,
    '$hw'(W, K, C, _),
    (   C == [],
        !,
        fail
    ;   R = C,
        '$cl'(K, B, C, _)
    ).

% recordedn/4: recordedn(Key, Term, N, Ref): the N-th record of Key's name and arity,
% whatever its key's arguments; fails when N is no integer. Called by user programs.
recordedn(K, T, N, R) :-
    integer(N),
    !,
    module(M),
    functor(K, Name, Arity),
    '$recn'(Name, Arity, N, T, R, M).

% '$recn'/6: the look-up of recordedn/4 in the record module. Called by recordedn/4.
'$recn'(Name, Arity, N, T, R, M) :-
    module('$record'),
    '$hi'(Name, Arity, N, L),
    '$hn'(L, R),
    '$cl'(_, B, R, _),
    arg(1, B, T),
    !,
    module(M).
'$recn'(_, _, _, _, _, M) :-
    module(M),
    fail.

% record_count/2: record_count(Key, Count): the number of records of Key's name and
% arity. Called by user programs.
record_count(K, Cnt) :-
    module(M),
    '$recc'(K, Cnt, M).

% '$recc'/3: the count of record_count/2, taken in the record module.
'$recc'(K, Cnt, M) :-
    module('$record'),
    '$pred'(K, _, _, Cnt, _, _),
    !,
    module(M).
'$recc'(_, _, M) :-
    module(M),
    fail.

% instance/2: instance(Ref, Term): the term of a record. Called by user programs.
instance(R, T) :-
    '$cl'(_, B, R, _),
    arg(1, B, T).

% ---- removing records ----

% erase/1: removes the record of a reference; fails for one already erased or no
% record. Called by user programs.
erase(R) :-
    module(M),
    module('$record'),
    (   '$php'(R, L),
        '$rt'(_, _, L)
    ->  module(M)
    ;   module(M),
        fail
    ).

% eraseall/1: removes every record of Key's name and arity. Called by user programs.
eraseall(K) :-
    module(M),
    module('$record'),
    (   functor(K, Name, Arity),
        abolish(Name, Arity)
    ->  module(M)
    ;   module(M),
        fail
    ).

% current_key/1: the most general term of each key name and arity that has records,
% on backtracking. The enumeration reads the current module at every step, so the
% record module is made current again whenever it is backtracked into. Called by user
% programs.
current_key(K) :-
    module(M),
    (   module('$record')
    ;   module(M),
        fail
    ),
    current_predicate(_, K),
    (   module(M)
    ;   module('$record'),
        fail
    ).

% ---- declarations ----

% dynamic/1: dynamic(Spec) sets the dynamic flag of each predicate of a conjunction of
% Name/Arity and head terms. Called by user programs and declarations. An unbound
% Spec goes to functor/3, which reports it.
dynamic(S) :-
    nonvar(S),
    S = (A, B),
    !,
    dynamic(A),
    dynamic(B).
dynamic(S) :-
    nonvar(S),
    S = Name / Arity,
    !,
    '$dyn'(Name, Arity).
dynamic(S) :-
    functor(S, Name, Arity),
    '$dyn'(Name, Arity).

% external/1: external(Spec) makes the predicate of Name/Arity or a head term an
% extern, unless it has code already. Called by user programs and declarations.
external(S) :-
    nonvar(S),
    S = Name / Arity,
    !,
    '$extern'(Name, Arity).
external(S) :-
    functor(S, Name, Arity),
    '$extern'(Name, Arity).

% extern/1, builtin/1: true when the predicate a call of Head reaches is an extern, or
% a builtin or system predicate. Called by user programs and the consult handlers.
extern(H) :-
    '$pred'(H, _, extern, _, _, _).

builtin(H) :-
    '$pred'(H, _, T, _, _, _),
    '$me'(T, [builtin, system]).

% ---- enumerating predicates and operators ----

% current_predicate/1, current_predicate/2: current_predicate(Name/Arity) and
% current_predicate(Name, Head) give each predicate of the current module that has
% clauses, is compiled there or is an extern. Called by user programs, the record
% database, the listing and the spelling correction.
current_predicate(Name / Arity) :-
    '$cn'(1, C),
    '$cq'(C, Name, Arity).

current_predicate(Name, Head) :-
    '$cn'(1, C),
    '$cq'(C, Name, Arity),
    functor(Head, Name, Arity).

% '$cq'/3: '$cq'(Cursor, Name, Arity): the procedure found at Cursor, then those after
% it. Called by current_predicate/1,2.
'$cq'(C, N, A) :-
    '$cp'(C, N, A).
'$cq'(C, N, A) :-
    '$cn'(C, C1),
    '$cq'(C1, N, A).

% current_op/3: current_op(Priority, Type, Name): each operator definition; an atom's
% infix type comes first, then its prefix and its postfix type. Called by user
% programs and the listing.
current_op(P, T, N) :-
    '$cm'(1, C),
    '$co'(C, P, T, N).

% '$co'/4: the types of the operator atom at Cursor, then those of the atoms after it.
% Called by current_op/3.
'$co'(_, P, T, N) :-
    '$cr'(P, XFX, FX, XF, N),
    (   T = XFX
    ;   T = FX
    ;   XF = T
    ),
    T /= [].
'$co'(C, P, T, N) :-
    '$cm'(C, C1),
    '$co'(C1, P, T, N).

% ---- describing a predicate ----

% predicate/6: predicate(Head, Module, Type, Count, Mode, File): the description of
% the predicate a call of Head reaches; a system predicate's type is builtin, and also
% system. Mode is Head's name with one mode item per argument. Called by user
% programs.
predicate(H, Module, Type, Count, Mode, File) :-
    '$pred'(H, Module, T0, Count, MW, File),
    (   T0 == system,
        Type = builtin
    ;   Type = T0
    ),
    functor(H, Name, Arity),
    '$mid'(MW, Items, Arity),
    !,
    Mode =.. [Name|Items].

% '$mid'/3: '$mid'(ModeWord, Items, Arity): the mode items of the arguments, read from
% the lowest 7 bits of the mode word up; arguments past the stored codes get ?.
% Called by predicate/6.
'$mid'(0, [], A) :-
    A =< 0,
    !.
'$mid'(0, Items, A) :-
    !,
    Items = ['?'|Rest],
    A1 is A - 1,
    '$mid'(0, Rest, A1).
'$mid'(MW, [X|Rest], A) :-
    '$mim'(MW, L),
    X =.. L,
    MW1 is MW >> 7,
    A1 is A - 1,
    '$mid'(MW1, Rest, A1).

% '$mim'/2: '$mim'(ModeWord, L): the item of the lowest mode code as a univ list: a
% simple item, or '#' with the items of a structured code's sub-arguments. Called by
% '$mid'/3.
'$mim'(0, []) :-
    !.
'$mim'(M, [X]) :-
    M /\ 64 =:= 0,
    !,
    C is M /\ 3,
    '$mi1'(C, X).
'$mim'(M, ['#'|Subs]) :-
    S is M /\ 63,
    '$mi2'(S, Subs).

% '$mi2'/2: the sub-argument items of a structured code, two bits each from the lowest
% pair up, until the rest is 0. Called by '$mim'/2.
'$mi2'(0, []) :-
    !.
'$mi2'(M, [X|Rest]) :-
    C is M /\ 3,
    '$mi1'(C, X),
    M1 is M >> 2,
    '$mi2'(M1, Rest).

% '$mi1'/2: a 2-bit mode code as its item. Called by '$mim'/2 and '$mi2'/2.
'$mi1'(0, '?') :-
    !.
'$mi1'(1, '-') :-
    !.
'$mi1'(2, '+') :-
    !.
'$mi1'(3, '#') :-
    !.

% ---- listing ----

% '$al'/2: '$al'(P, Spec) calls P(Head) for the head term of every predicate that Spec
% names: a list of specifications, Name/Arity, a head term, an atom (every arity) or
% an unbound variable (every predicate shown); always succeeds in the end. Called by
% the boot file's listing/0,1.
'$al'(P, Spec) :-
    nonvar(Spec),
    Spec = [S|Rest],
    nonvar(S),
    !,
    '$al'(P, S),
    '$al'(P, Rest).
'$al'(P, Spec) :-
    nonvar(Spec),
    Spec = Name / Arity,
    !,
    functor(H, Name, Arity),
    '$am'(P, H).
'$al'(P, Spec) :-
    nonvar(Spec),
    \+ atomic(Spec),
    !,
    '$am'(P, Spec).
'$al'(P, Spec) :-
    current_predicate(Spec, H),
    '$am'(P, H),
    fail.
'$al'(_, _).

% '$am'/2: '$am'(P, H) calls the goal P(H). Called by '$al'/2.
'$am'(P, H) :-
    functor(G, P, 1),
    arg(1, G, H),
    call(G).

% '$ls'/1: prints every clause of H's predicate in chain order, or one line for a
% compiled predicate; always succeeds. Called through '$al'/2. The clauses are taken
% by number under a repeat, so that a long predicate costs no stack: a recursion over
% the chain would keep a frame per clause. The number lives in the global value
% '$lsn' only while one predicate is printed.
'$ls'(H) :-
    '$pred'(H, _, compiled, _, _, _),
    !,
    '$ls'(H, compiled, '$uv').
'$ls'(H) :-
    functor(H, Name, Arity),
    setval('$lsn', 0),
    repeat,
    getval('$lsn', N0),
    N is N0 + 1,
    setval('$lsn', N),
    (   '$hi'(Name, Arity, N, L),
        '$hn'(L, C)
    ->  '$cl'(H, B, C, Names),
        '$ls'(H, B, Names),
        fail
    ;   !
    ).
'$ls'(_).

% '$ls'/3: '$ls'(Head, Body, Names) prints the clause Head :- Body. With a name table
% its variables print as their source names and the others as "_"; the writer style
% is true afterwards. Called by '$ls'/1.
'$ls'(H, B, Names) :-
    var(Names),
    !,
    writeq(H),
    '$pb'(B).
'$ls'(H, B, Names) :-
    setmem(29, []),
    '$uv'(Names),
    writeq(H),
    '$pb'(B),
    setmem(29, true).

% '$pb'/1: what follows the head: a full stop for a fact, " :-" and the one goal on
% the head line, or " :-" and the goals of a conjunction on the lines below. Called by
% '$ls'/3.
'$pb'(B) :-
    (   B == true,
        puta('.'),
        nl
    ;   tab(1),
        puta(':-'),
        nonvar(B),
        functor(B, ',', _),
        nl,
        '$pg'(B)
    ;   tab(1),
        writeq(B),
        puta('.'),
        nl
    ),
    !.

% '$pg'/1: the goals of a conjunction, one per line, indented by three blanks and
% followed by "," or, for the last, ".". Called by '$pb'/1.
'$pg'(B) :-
    nonvar(B),
    functor(B, ',', 2),
    !,
    B = (G1, G2),
    tab(3),
    '$pw'(G1),
    puta(','),
    nl,
    '$pg'(G2).
'$pg'(B) :-
    tab(3),
    '$pw'(B),
    puta('.'),
    nl.

% '$pw'/1: one goal; a goal named by an operator of priority 1000 or more is put in
% parentheses. While the writer style is [] the writer brackets such a goal itself,
% so it is not bracketed twice. Called by '$pg'/1.
'$pw'(G) :-
    nonvar(G),
    \+ getmem(29, []),
    functor(G, N, _),
    current_op(P, _, N),
    P >= 1000,
    !,
    puta('('),
    writeq(G),
    puta(')').
'$pw'(G) :-
    writeq(G).
