% classic.pl: the programs of bench/classic as modules. classic(Name) writes Name.pl:
% the module Name with every predicate public (the programs meta-call their own), the
% clauses of the program, read from $CASES/../../bench/classic/Name.pl, and classic/2,
% which gives the answer of bench_once/1 and whether it is bench_expect/1's. Then same/2
% of prog_same.pl (consulted first, with same_answers.pl) runs the query classic(Name, R)
% consulted and compiled. classic_module(Name) only writes Name.pl.
classic(N) :-
    classic_module(N),
    same(N, [classic(N, _)]).

classic_module(N) :-
    getenv('CASES', C),
    name(N, D),
    '$ca'(C, "/../../bench/classic/", P0),
    '$ca'(P0, D, P1),
    '$ca'(P1, ".pl", P2),
    name(From, P2),
    '$ca'(D, ".pl", F),
    name(To, F),
    see(From),
    read_clauses(Cs),
    seen,
    tell(To),
    put_clause((:- module(N))),
    public_list(Cs, [classic/2], Ps),
    put_clause((:- public Ps)),
    put_clauses(Cs),
    put_clause((classic(N, R - Ok) :- bench_once(R), ( bench_expect(R) -> Ok = right ; Ok = wrong ))),
    told.

read_clauses(Cs) :-
    read(T),
    ( T == end_of_file -> Cs = [] ; Cs = [T|Cs1], read_clauses(Cs1) ).

% public_list(Clauses, In, Out): the names of the predicates of the clauses, each once,
% as a conjunction after those of In.
public_list([], [P], P) :-
    !.
public_list([], [P|Ps], (P, Q)) :-
    public_list([], Ps, Q).
public_list([C|Cs], In, Out) :-
    ( C = (H :- _) -> true ; H = C ),
    functor(H, F, A),
    ( member_of(F / A, In) -> In1 = In ; In1 = [F / A|In] ),
    public_list(Cs, In1, Out).

member_of(X, [X|_]) :-
    !.
member_of(X, [_|L]) :-
    member_of(X, L).

put_clauses([]).
put_clauses([C|Cs]) :-
    put_clause(C),
    put_clauses(Cs).

put_clause(C) :-
    writeq(C),
    write('.'),
    nl.
