% collections_db.pl: the handle interface to the collection store. A handle is an
% instance of the class '$db_skel' whose slot 0 holds one collection: a list, an array,
% a hash set or map, or an ordered tree set or map. Storage, ordering and cursors belong
% to the collection builtins; these predicates only combine them. A handle whose slot 0
% holds no collection makes the access predicates fail; an atom that is no handle (never
% made, or abolished) makes them raise error (6, 1). The enumeration cursor is the
% one of the handle's reference and is not restored on backtracking. The text dump has
% one line Key-Value per element, written in functional notation and read back with
% read/1; the kinds without keys write the key list_last, whose value puts an element
% at the end of a list, so a list reads back in its dumped order.

% ---- handles ----

% db_create(H, Kind): H (a fresh instance atom when unbound) becomes a handle holding a
% new, empty collection of the kind; an unbound Kind is taken as list. A kind outside
% the table fails before any instance is made. Called by user programs.
db_create(H, list) :-
    !,
    '$ccnew'(H, '$db_skel', '$db_skel'),
    '$cbnew'(H, 0, 62, 'b$list').
db_create(H, array(S)) :-
    !,
    '$ccnew'(H, '$db_skel', '$db_skel'),
    '$cbnew'(H, 0, i(S), 'b$array').
db_create(H, hash(S)) :-
    !,
    '$ccnew'(H, '$db_skel', '$db_skel'),
    '$cbnew'(H, 0, S, 'b$hash1').
db_create(H, keyedhash(S)) :-
    !,
    '$ccnew'(H, '$db_skel', '$db_skel'),
    '$cbnew'(H, 0, S, 'b$hash2').
db_create(H, tree(S)) :-
    !,
    '$ccnew'(H, '$db_skel', '$db_skel'),
    '$cbnew'(H, 0, S, 'b$tree1').
db_create(H, keyedtree(S)) :-
    !,
    '$ccnew'(H, '$db_skel', '$db_skel'),
    '$cbnew'(H, 0, S, 'b$tree2').
db_create(H, db(S)) :-
    !,
    '$ccnew'(H, '$db_skel', '$db_skel'),
    '$cbnew'(H, 0, S, 'b$db1').
db_create(H, keyeddb(S)) :-
    !,
    '$ccnew'(H, '$db_skel', '$db_skel'),
    '$cbnew'(H, 0, S, 'b$db2').

% db_abolish(H): drops the handle's reference to its collection, which goes when no
% other handle refers to it, and frees the instance. Called by user programs.
db_abolish(H) :-
    '$cbfree'(H, 0),
    '$cfree'(H).

% db_reference(H, R): R (a fresh instance atom when unbound) becomes a second handle on
% H's collection, with a cursor of its own. Called by user programs.
db_reference(H, R) :-
    '$dbh'(H, db_reference(H, R)),
    '$cbwhat'(H, 0, _, _, _, _),
    '$cnew'(R, '$db_skel', '$db_skel'),
    '$cget'(H, 0, X),
    '$cput'(R, 0, X).

% db_whatis(H, W): W is Name(Size), the kind name and the size term of H's collection;
% the db kinds have no name and fail. Called by user programs.
db_whatis(H, W) :-
    '$dbh'(H, db_whatis(H, W)),
    '$cbwhat'(H, 0, S, N, _, _),
    arg(N, db(list, array, hash, keyedhash, tree, keyedtree), Name),
    W =.. [Name, S].

% '$dbh'(H, G): H is an instance; otherwise the call G raises error (6, 1), so a
% handle that was never made or has been abolished is refused, never read. Called by
% the db_* predicates.
'$dbh'(H, _) :-
    '$cisi'(H),
    !.
'$dbh'(_, G) :-
    signal_error(6, 1, G).

% ---- elements ----

% db_put(H, V), db_put(H, K, V): stores V, under a fresh key for the kinds that take
% none, or under K. Called by user programs.
db_put(H, V) :-
    '$dbh'(H, db_put(H, V)),
    '$cbput'(H, 0, _, V).

db_put(H, K, V) :-
    '$dbh'(H, db_put(H, K, V)),
    '$cbput'(H, 0, K, V).

% db_get(H, K): succeeds when an element is stored for K; the element is not returned.
% db_get(H, K, V): V is a copy of the element stored under K. Both fail when there is
% none, when the element is the end mark '$end_' and for a deleted entry. Called by
% user programs.
db_get(H, K) :-
    '$dbh'(H, db_get(H, K)),
    '$cbget'(H, 0, K, X),
    X \= '$end_'.

db_get(H, K, V) :-
    '$dbh'(H, db_get(H, K, V)),
    '$cbget'(H, 0, K, V),
    V \= '$end_'.

% db_delete(H, K): removes the element stored under K. Called by user programs.
db_delete(H, K) :-
    '$dbh'(H, db_delete(H, K)),
    '$cbdel'(H, 0, K).

% db_rewind(H): puts H's cursor back on the first element. Called by user programs.
db_rewind(H) :-
    '$dbh'(H, db_rewind(H)),
    '$cbre'(H, 0).

% db_next(H, K, V): the elements from H's cursor on, one per solution. Called by user
% programs.
db_next(H, K, V) :-
    '$dbh'(H, db_next(H, K, V)),
    '$cbne'(H, 0, K, V).

% ---- enumeration ----

% '$cbne'(I, S, K, V): the elements of the collection in slot S of I from its cursor,
% one per solution. Elements whose key does not unify with K, deleted entries and
% values that are unbound variables are passed over; a bound V that does not unify
% with an element's value ends the enumeration there. Called by db_next/3, the dump and
% user programs.
'$cbne'(I, S, K, V) :-
    repeat,
    '$cbnext'(I, S, K1, V, F),
    (   F == (!)
    ->  !,
        fail
    ;   K1 = K,
        nonvar(V)
    ).

% '$cbnext'(I, S, K, V, Flag): one step of the cursor: Flag is true with the next
% element, ! at the end, when the slot holds no collection, or when V does not unify
% with the value met. Called by '$cbne'/4.
'$cbnext'(I, S, K, V, true) :-
    '$$cbne'(I, S, K, V),
    K \== '$end_',
    !.
'$cbnext'(_, _, _, _, !).

% '$cbrne'(I, S, Pattern, V): as '$cbne'/4, keeping the elements whose key matches
% Pattern; only the value is returned. Called by user programs.
'$cbrne'(I, S, P, V) :-
    '$cbne'(I, S, K, V),
    reg_match(K, P).

% '$cbune'(I, S, K, V): as '$cbne'/4, the key unified once the step has found an
% element. Called by user programs.
'$cbune'(I, S, K, V) :-
    '$cbne'(I, S, K1, V),
    K = K1.

% '$cmem'(H, L): L is the list of the values of H's collection from its first element;
% a deleted entry gives an unbound member. '$cmem0'/2 is its loop from the cursor.
% Called by user programs.
'$cmem'(H, L) :-
    '$cbre'(H, 0),
    '$cmem0'(H, L).

'$cmem0'(H, [V|L]) :-
    '$$cbne'(H, 0, K, V),
    K \== '$end_',
    !,
    '$cmem0'(H, L).
'$cmem0'(_, []).

% ---- text dump ----

% db_writeall(H): writes the text dump of H's collection to the current output; a
% handle without a collection writes nothing. Called by user programs.
db_writeall(H) :-
    '$dbh'(H, db_writeall(H)),
    '$cbdump'(H, 0).
db_writeall(_).

% db_readall(H): puts the elements of a text dump read from the current input into
% H's collection, up to the first term that is not a Key-Value pair. Called by user
% programs.
db_readall(H) :-
    '$dbh'(H, db_readall(H)),
    '$cbload'(H, 0).
db_readall(_).

% '$cbdump'(I, S): writes one line per element of slot S from its first element, then
% fails: Key-Value for the keyed kinds, list_last-Value for the others. Called by
% db_writeall/1.
'$cbdump'(I, S) :-
    '$cbwhat'(I, S, _, N, _, _),
    (   N =:= 'b$array'
    ;   N =:= 'b$tree2'
    ;   N =:= 'b$hash2'
    ;   N =:= 'b$db2'
    ),
    !,
    '$cbre'(I, S),
    '$cbne'(I, S, K, V),
    write0(K-V),
    write(' .'),
    nl,
    fail.
'$cbdump'(I, S) :-
    '$cbre'(I, S),
    '$cbne'(I, S, _, V),
    write0(list_last-V),
    write(' .'),
    nl,
    fail.

% '$cbload'(I, S): reads terms and puts every Key-Value pair into slot S, up to the
% first other term (normally end_of_file), then fails. A put that fails and a term
% that read/1 refuses go on to the next term. Called by db_readall/1.
'$cbload'(I, S) :-
    '$cbre'(I, S),
    repeat,
    read(X),
    (   X = K-V
    ->  '$cbput'(I, S, K, V),
        fail
    ;   !,
        fail
    ).
