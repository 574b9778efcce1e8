% orv_dispatch.pl: the first-argument dispatch of a predicate of several clauses. The
% entry looks at the first argument as the interpreter does: an atom, a small integer or
% a structure selects the clauses whose first head argument can match it (one that is a
% variable or a box matches any), and the entry then fails at once, runs the last clause
% without a choice point, or makes the choice point for the clauses selected only,
% marked with the last of them, whose matched head drops it (_cPonly). An unbound first
% argument, or one of no key, takes every clause as before. So a call that selects one
% clause leaves no choice point, and its last call can reuse the frame. Many keys that
% are all constants are looked up in a sorted table in the header, not tested in turn.

% '$pMdplan'(Head, Count, Modes): the plan of the predicate being compiled, kept in the
% global value '$pMdplan': none, or plan(Cases, Count, Marks, Last). Each case is
% Key - Action for a key of the clauses' first arguments, and other - Action for any
% other key; Marks are the clauses that drop the entry's choice point, Last is yes when
% some case runs the last clause alone.
'$pMdplan'(H, C, Mo) :-
    '$pMdwanted'(H, C, Mo),
    '$pMdkeys'(1, C, H, Ks),
    '$pMdcases'(Ks, Ks, C, Cs),
    !,
    '$pMdmarks'(Cs, Ms),
    '$pMdlastUsed'(Cs, Last),
    setval('$pMdplan', plan(Cs, C, Ms, Last)).
'$pMdplan'(_, _, _) :-
    setval('$pMdplan', none).

% '$pMdwanted'(Head, Count, Modes): a predicate of arguments and of at least two clauses
% that does not commit to one, is no generated disjunction (whose frame is made
% transparent to cut at its entry), and has at most four clauses or no mode that the
% program declared (modes that mode analysis found do not count): switches index the
% others.
'$pMdwanted'(H, C, Mo) :-
    C >= 2,
    functor(H, _, A),
    A >= 1,
    \+ '$pVheadDet',
    getval('$paVinOr', no),
    '$pmVownModes'(H, Mo, Own),
    '$pMdfewOrFree'(C, Own).

'$pMdfewOrFree'(C, _) :-
    C =< 4,
    !.
'$pMdfewOrFree'(_, Mo) :-
    \+ '$pMddeclared'(Mo).

'$pMddeclared'(Mo) :-
    nonvar(Mo),
    functor(Mo, _, A),
    for(I, 1, A),
    arg(I, Mo, M),
    M \== ?,
    !.

% '$pMdkeys'(I, Count, Head, Keys): the key of each clause's first head argument, from
% clause I on: c(Constant), f(Name, Arity) or any.
'$pMdkeys'(I, C, _, []) :-
    I > C,
    !.
'$pMdkeys'(I, C, H, [K|Ks]) :-
    functor(H, N, A),
    functor(T, N, A),
    clause(T, _, I),
    arg(1, T, X),
    '$pMdkey'(X, K),
    I1 is I + 1,
    '$pMdkeys'(I1, C, H, Ks).

'$pMdkey'(X, any) :-
    var(X),
    !.
'$pMdkey'(X, c(X)) :-
    atom(X),
    !.
'$pMdkey'(X, c(X)) :-
    integer(X),
    '$p2immediate'(X),
    !.
'$pMdkey'(X, f(N, A)) :-
    nonvar(X),
    functor(X, N, A),
    A > 0,
    !.
'$pMdkey'(_, any).

% '$pMdcases'(Keys, AllKeys, Count, Cases): a case for each different key, in the order
% of the clauses, then the case of the other keys; none when no clause has a key.
'$pMdcases'(Ks, All, C, Cs) :-
    '$pMddistinct'(Ks, [], Ds),
    Ds \== [],
    '$pMdkeyCases'(Ds, All, C, Cs0),
    '$pMdselect'(All, 1, other, Ss),
    '$pMdaction'(Ss, C, A),
    '$ca'(Cs0, [other - A], Cs).

'$pMddistinct'([], _, []).
'$pMddistinct'([K|Ks], Seen, Ds) :-
    ( K == any ; '$pMdmemberEq'(K, Seen) ),
    !,
    '$pMddistinct'(Ks, Seen, Ds).
'$pMddistinct'([K|Ks], Seen, [K|Ds]) :-
    '$pMddistinct'(Ks, [K|Seen], Ds).

'$pMdmemberEq'(X, [Y|_]) :-
    X == Y,
    !.
'$pMdmemberEq'(X, [_|Ys]) :-
    '$pMdmemberEq'(X, Ys).

'$pMdkeyCases'([], _, _, []).
'$pMdkeyCases'([K|Ks], All, C, [K - A|Cs]) :-
    '$pMdselect'(All, 1, K, Ss),
    '$pMdaction'(Ss, C, A),
    '$pMdkeyCases'(Ks, All, C, Cs).

% '$pMdselect'(Keys, I, Key, Selected): the numbers of the clauses, from clause I on,
% whose key admits a first argument of key Key (other: of a key no clause shows).
'$pMdselect'([], _, _, []).
'$pMdselect'([K|Ks], I, X, [I|Ss]) :-
    ( K == any ; K == X ),
    !,
    I1 is I + 1,
    '$pMdselect'(Ks, I1, X, Ss).
'$pMdselect'([_|Ks], I, X, Ss) :-
    I1 is I + 1,
    '$pMdselect'(Ks, I1, X, Ss).

% '$pMdaction'(Selected, Count, Action): fail; last (the last clause alone); or
% from(J, Mark), the choice point for the clauses from J, marked with the last one
% selected unless that is the predicate's last clause, which cuts it anyway (Mark 0).
'$pMdaction'([], _, fail) :-
    !.
'$pMdaction'([C], C, last) :-
    !.
'$pMdaction'([J|Ss], C, from(J, M)) :-
    '$pMdlastOf'([J|Ss], L),
    '$pMdmark'(L, C, M).

'$pMdlastOf'([X], X) :-
    !.
'$pMdlastOf'([_|Xs], X) :-
    '$pMdlastOf'(Xs, X).

'$pMdmark'(C, C, 0) :-
    !.
'$pMdmark'(L, _, L).

'$pMdmarks'([], []).
'$pMdmarks'([_ - from(_, M)|Cs], [M|Ms]) :-
    M > 0,
    !,
    '$pMdmarks'(Cs, Ms).
'$pMdmarks'([_|Cs], Ms) :-
    '$pMdmarks'(Cs, Ms).

'$pMdlastUsed'(Cs, yes) :-
    member(_ - last, Cs),
    !.
'$pMdlastUsed'(_, no).

% ---- the code ----

% '$pMdentry'(Size): the entry's dispatch in place of its entry statement: L0, the
% interrupt check, then a test of the first argument (its slot follows the frame's four
% words) and a statement per case; an unbound argument makes the choice point of every
% clause. Clause J's retry step is q(F + J - 1), F being the count of retry steps before
% the predicate; its part without its return to the choice point, which a case that
% starts at clause J or runs it alone calls, is d(F + J - 1).
'$pMdentry'(S) :-
    getval('$pMdplan', plan(Cs, C, _, _)),
    F is '$p2Pfcount',
    write('L0:'),
    nl,
    '$pMpintrpt',
    write('if (_cPkey(_1,cf+4)) {'),
    nl,
    '$pMdcases'(Cs, F, C, S),
    write('} else '),
    '$pMdstmt'(from(1, 0), F, C, S),
    nl.

% '$pMdcases'(Cases, F, Count, Size): the statements of the cases: a test of each key
% in turn, or, for many keys that are all constants, a look-up of the key in a sorted
% table of them in the header, which gives the number of its case.
'$pMdcases'(Cs, F, C, S) :-
    '$pMdtableWanted'(Cs, N),
    !,
    '$brstartindex',
    '$pMdtableKeys'(Cs, 0),
    '$brendindex'(T, _),
    write('switch (_cPkeyt(_1,K+'),
    write(T),
    write(','),
    write(N),
    write(')) {'),
    nl,
    '$pMdtableCases'(Cs, 0, F, C, S),
    write('}'),
    nl.
'$pMdcases'(Cs, F, C, S) :-
    '$pMdcaseList'(Cs, '', F, C, S).

% '$pMdtableWanted'(Cases, N): N keys, at least eight, and only atoms and small
% integers among them.
'$pMdtableWanted'(Cs, N) :-
    \+ member(f(_, _) - _, Cs),
    length(Cs, L),
    N is L - 1,
    N >= 8.

'$pMdtableKeys'([other - _], _) :-
    !.
'$pMdtableKeys'([c(X) - _|Cs], I) :-
    pWkindex(X),
    pWkindex(I),
    I1 is I + 1,
    '$pMdtableKeys'(Cs, I1).

'$pMdtableCases'([other - A], _, F, C, S) :-
    !,
    write('default: '),
    '$pMdstmt'(A, F, C, S),
    write(' break;'),
    nl.
'$pMdtableCases'([_ - A|Cs], I, F, C, S) :-
    write('case '),
    write(I),
    write(': '),
    '$pMdstmt'(A, F, C, S),
    write(' break;'),
    nl,
    I1 is I + 1,
    '$pMdtableCases'(Cs, I1, F, C, S).

'$pMdcaseList'([other - A], _, F, C, S) :-
    !,
    write('else '),
    '$pMdstmt'(A, F, C, S),
    nl.
'$pMdcaseList'([K - A|Cs], Else, F, C, S) :-
    write(Else),
    write('if ('),
    '$pMdtest'(K),
    write(') '),
    '$pMdstmt'(A, F, C, S),
    nl,
    '$pMdcaseList'(Cs, 'else ', F, C, S).

'$pMdtest'(c(X)) :-
    '$p2quote'(X, Q),
    pWcexpr('_cPkeyc'('$Tmp'(0), '$Name'(Q))).
'$pMdtest'(f(N, A)) :-
    functor(S, N, A),
    '$p2quote'(S, Q),
    pWcexpr('_cPkeyf'('$Tmp'(0), '$Name'(Q), '$Const'(A))).

'$pMdstmt'(fail, _, _, _) :-
    pWcexpr('_cPfail()'),
    write(';').
'$pMdstmt'(last, F, C, S) :-
    D is F + C - 1,
    write('_cPlast('),
    write(S),
    write(',d'),
    write(D),
    write(');').
'$pMdstmt'(from(1, M), F, _, S) :-
    !,
    pWcexpr('_cPenterm'('$Const'(S), '$Lab'(F), '$Const'(M))),
    write(';').
'$pMdstmt'(from(J, M), F, _, S) :-
    L is F + J - 1,
    write('_cPretry('),
    write(S),
    write(','),
    pWopnd('$Lab'(L)),
    write(',d'),
    write(L),
    write(','),
    write(M),
    write(');').

% '$pMdneck'(I): clause I, its head matched, drops the entry's choice point when it is
% the last clause that the first argument selected. A failure of the clause then goes
% to the newest choice point, which is the entry's while it has not been dropped, whose
% retry step is the next clause's.
'$pMdneck'(I) :-
    getval('$pMdplan', plan(_, _, Ms, _)),
    member(I, Ms),
    !,
    '$pMpgsSync',
    pWcexpr('_cPonly'('$Const'(I))),
    pWline,
    setval('$pMdneckDone', yes).
'$pMdneck'(_).

% '$pMdskip'(Head, I, L): in the retry step of clause I, which is not the last and has a
% choice point, a first argument whose key differs from that of the clause's first head
% argument goes on at once with the next clause's retry step L, the head unmatched; and
% when the entry's dispatch selected no clause from I on, the call fails there.
'$pMdskip'(H, I, L) :-
    L \== -1,
    \+ '$pVheadDet',
    functor(H, N, A),
    A >= 1,
    functor(T, N, A),
    clause(T, _, I),
    arg(1, T, X),
    '$pMdkey'(X, K),
    K \== any,
    !,
    pWcexpr('_cPpast'('$Const'(I))),
    write(';'),
    nl,
    '$pMdskipTest'(K, L),
    write(';'),
    nl.
'$pMdskip'(_, _, _).

'$pMdskipTest'(c(X), L) :-
    '$p2quote'(X, Q),
    pWcexpr('_cPskipc'('$Name'(Q), '$Lab'(L))).
'$pMdskipTest'(f(N, A), L) :-
    functor(S, N, A),
    '$p2quote'(S, Q),
    pWcexpr('_cPskipf'('$Name'(Q), '$Const'(A), '$Lab'(L))).

% '$pMddirect'(I, N): in the retry step qN of clause I, when a case starts at the clause
% or runs it alone (the last clause), the rest of the clause becomes the step dN, which
% that case calls at once, its choice point made with the next clause's retry step or
% none; the header declares it ('$pMddecls').
'$pMddirect'(I, N) :-
    '$pMddirectWanted'(I),
    !,
    write('return d'),
    write(N),
    write('(p,cf);'),
    nl,
    pWclose,
    getval('$pMddirects', Ds),
    setval('$pMddirects', [N|Ds]),
    write('static PF d'),
    write(N),
    pWfent.
'$pMddirect'(_, _).

'$pMddirectWanted'(_) :-
    getval('$pMdplan', plan(_, _, _, yes)),
    getval('$p2Plastclause', yes),
    !.
'$pMddirectWanted'(I) :-
    I > 1,
    getval('$pMdplan', plan(Cs, _, _, _)),
    member(_ - from(I, _), Cs),
    !.

% '$pMddecls': the declarations of the module's steps dN, in the header.
'$pMddecls' :-
    getval('$pMddirects', Ds),
    '$pMddecl'(Ds).

'$pMddecl'([]).
'$pMddecl'([N|Ns]) :-
    write('static PF d'),
    write(N),
    write('();'),
    nl,
    '$pMddecl'(Ns).
