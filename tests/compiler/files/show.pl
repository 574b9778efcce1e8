% show(Module): each clause of the module on a line, its variables named V1, V2, ...
% in order of appearance, written from module public (the module may redefine write/1).
show(M) :-
    module(M),
    current_predicate(_, H),
    clause(H, B),
    module(public),
    \+ \+ ( name_vars((H :- B), 1, _), write((H :- B)), nl ),
    module(M),
    fail.
show(_) :-
    module(public).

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
