% An error reporter that answers a call of an undefined predicate by calling, with the
% same arguments, the predicate whose name lacks the first character of the one called,
% so that the cases show how the interrupted computation goes on with the new call.

% '$er'/3: the error reporter, run by the machine when a builtin raises an error.
'$er'(7, K, G) :-
    K =\= 0,
    functor(G, N, A),
    name(N, [_|L]),
    name(N1, L),
    functor(G1, N1, A),
    write(instead(N1)),
    nl,
    '$ercall'(G1).
'$er'(C, K, _) :-
    write(error(C, K)),
    nl,
    fail.
