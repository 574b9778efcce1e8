% answers(T, L): the answers of the queries of table T (query/1 for facts.pl, bquery/1
% for bcalls.pl), each query with its list of answers. same_answers: facts consulted
% and queried; then compiled (the run abolishes the consulted module; the C compiler's
% messages are shown), loaded and queried again; the compiled answers are shown, and
% "same" when the interpreted ones are their variant.
query(atoms(_)).
query(atoms([])).
query(ints(_)).
query(ints(36028797018963968)).
query(ints(-36028797018963967)).
query(bigs(_)).
query(bigs(9223372036854775808)).
query(floats(_)).
query(floats(1.5)).
query(codes(_)).
query(codes([97|_])).
query(nest(_)).
query(nest(f(_, g(2), _, _))).
query(nest(f(g(_), _))).
query(lists(_)).
query(lists([_, _|_])).
query(rep(_, _)).
query(rep(a, _)).
query(rep(f(1), _)).
query(rep(a, b)).
query(shared(_, _)).
query(shared(p(1, 2), _)).
query(shared([1, 2], _)).
query(shared(_, [3]-4)).
query(deep(_, _, _)).
query(deep(a, _, _)).
query(deep(_, f(7, 8), _)).
query(anon(_, _)).
query(anon(f(1, 2), z)).
query(mixed(_, _)).
query(mixed(1, _)).
query(mixed(f(_), _)).
query(unit).
query(key(a, _)).
query(key(b, _)).
query(key(f(x, 3), _)).
query(key(f(_, _), _)).
query(key(f(g(1), _), _)).
query(key([1, 2], _)).
query(key([2], _)).
query(key(2.5, _)).
query(key(36028797018963968, _)).
query(key(36028797018963967, _)).
query(out(_, _)).
query(out(b, _)).

bquery(out(f('A', "ab", [1, 2], 'it''s', -3, 1.5, -(-(1))))).
bquery(zero).
bquery(types(_, _)).
bquery(types(a, _)).
bquery(types(1, _)).
bquery(types(1.5, _)).
bquery(types(36028797018963968, _)).
bquery(types(f(_), _)).
bquery(types([], _)).
bquery(nottypes(_, _)).
bquery(nottypes(a, _)).
bquery(nottypes(5, _)).
bquery(nottypes(20, _)).
bquery(nottypes(g(1) - 1, _)).
bquery(nottypes(g(1) - 2, _)).
bquery(inspect(f(a, _), _, _)).
bquery(inspect(abc, _, _)).
bquery(inspect([1], _, _)).
bquery(make(g, 2, _)).
bquery(make(h, 0, _)).
bquery(make(g, -1, _)).
bquery(argn(2, f(a, b), _)).
bquery(argn(3, f(a, b), _)).
bquery(argn(1, f(X, X), _)).
bquery(univ(f(a, _), _)).
bquery(univ(_, [g, 1, 2])).
bquery(cmp(1, a, _)).
bquery(cmp(f(a), f(b), _)).
bquery(cmp(x, x, _)).
bquery(order(a, b, _)).
bquery(order(f(X), f(X), _)).
bquery(order(2, 1.0, _)).
bquery(names(abc, _)).
bquery(names(_, [0'x, 0'1])).
bquery(names(123, _)).
bquery(len([a, b, c], _)).
bquery(len([a|_], _)).
bquery(nth1(2, [a, b, c], _)).
bquery(nth1(4, [a, b, c], _)).
bquery(alen(hello, _)).
bquery(db(x, _, _)).
bquery(db(g(_), _, _)).
bquery(gvals(f(1, [a]), _)).
bquery(sorted([c, a, b, a], _)).
bquery(julian(0, _)).
bquery(julian(86400 + 3600, _)).
bquery(anon).
bquery(fresh(_)).
bquery(texts([b, a], _)).
bquery(err(x)).
bquery(erralt(x)).
bquery(catch(_, err(x))).

answers(L) :-
    answers(query, L).

answers(T, L) :-
    findall(Q - A, (table(T, Q), findall(Q, Q, A)), L).

table(T, Q) :-
    G =.. [T, Q],
    call(G).

% show(Answers): each query and its answers on a line, the variables of the line named
% V0, V1, ... in order of appearance.
show([]).
show([X|L]) :-
    \+ \+ ( name_vars(X, 0, _), X = Q - A, write(Q), write(' : '), write(A), nl ),
    show(L).

% variant(A, B): A and B are equal up to the names of their variables.
variant(A, B) :-
    \+ \+ ( name_vars(A, 0, N), name_vars(B, 0, N), A == B ).

name_vars(V, N, N1) :-
    var(V),
    !,
    name(N, D),
    name(V, [86|D]),
    N1 is N + 1.
name_vars(T, N, N) :-
    atomic(T),
    !.
name_vars(T, N, N1) :-
    T =.. [_|As],
    name_list(As, N, N1).

name_list([], N, N).
name_list([A|As], N, N2) :-
    name_vars(A, N, N1),
    name_list(As, N1, N2).

same_answers :-
    same_answers([], show).

% same_answers(Options, Show): the same with the compile options; the compiled answers
% are shown when Show is show.
same_answers(O, S) :-
    same_answers(facts, query, O, S).

% same_answers(File, Table, Options, Show): the same for the module of File and the
% queries of Table; the first query's predicate shows where the module stands. Both
% runs query from module public, where a compile run leaves the current module.
same_answers(F, T, O, S) :-
    table(T, Q),
    !,
    consult(F),
    module(public),
    answers(T, I),
    predicate(Q, M1, K1, _, _, _),
    write(M1 - K1), nl,
    compile(F, O),
    load_compiled_modules(F),
    answers(T, C),
    predicate(Q, M2, K2, _, _, _),
    write(M2 - K2), nl,
    ( S == show -> show(C) ; true ),
    ( variant(C, I) -> write(same) ; write(different), nl, show(I) ),
    nl.
