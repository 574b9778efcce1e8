% solutions.pl: findall/3, bagof/3 and setof/3. Solutions wait outside the stacks, on
% the solution stack: the list collection in slot 1 of the instance '$sz', pushed and
% popped at its front. Every call opens a record with a number of its own ('$szo'/1),
% pushes the marker '$se'(N), one '$fa'(N, Solution) per solution, and gathers back
% down to its marker ('$szg'/2). A throw out of a call's goal removes the call's entries (the
% engine drops the record), and an entry of another number met while gathering is a
% leftover that is dropped, so calls never take each other's solutions.

% ---- findall/3 ----

% findall(T, G, L): L is the list of the instances of T for every solution of G, in
% order; [] when there is none. Called by user programs.
findall(T, G, L) :-
    '$szo'(N),
    '$sp'(T, G, N),
    '$szg'(N, L0),
    L = L0.

% '$sp'(T, G, N): pushes the marker of call N, then the instance of T for every solution
% of G; always succeeds once G has no more solutions; '$szg'/2 then gathers them.
% Called by findall/3 and '$sa'/3.
'$sp'(T, G, N) :-
    '$cbput'('$sz', 1, 0, '$se'(N)),
    call(G),
    '$cbput'('$sz', 1, 0, '$fa'(N, T)),
    fail.
'$sp'(_, _, _).

% ---- bagof/3 and setof/3 ----

% setof(T, G, S): as bagof/3, each group sorted as sort/2 sorts: in the standard order,
% with identical elements merged. Called by user programs.
setof(T, G, S) :-
    bagof(T, G, L),
    '$so'(L, S).

% bagof(T, G, B): B is the list of instances of T for the solutions of G that share one
% binding of the free variables of G (those neither in T nor under a ^/2 prefix); one
% group per solution on backtracking, in the order of each group's first solution.
% Called by user programs.
bagof(T, G, B) :-
    '$sf'(T, G, W),
    '$sa'([T|W], G, E),
    '$sr'(W, E, B).

% '$sa'(Pair, G, Entries): the instances of Pair for every solution of G.
'$sa'(P, G, E) :-
    '$szo'(N),
    '$sp'(P, G, N),
    '$szg'(N, E).

% '$sf'(T, G, W): W is the witness: the free variables of G, as '$se'/3 finds them.
'$sf'(T, G, W) :-
    '$sg'(T, [], [], X),
    '$se'(G, X, W).

% '$se'(G, Excl, W): strips the outermost ^/2 prefixes of G, adding their variables to
% Excl, then collects the variables of the rest that are not in Excl.
'$se'(G, X, W) :-
    nonvar(G),
    G = V^G1,
    !,
    '$sg'(V, [], X, Y),
    '$se'(G1, Y, W).
'$se'(G, X, W) :-
    '$sg'(G, X, [], W).

% '$sg'(Term, Excl, Acc, Out): Out is Acc with the variable occurrences of Term that are
% not in Excl put in front, depth first, left to right.
'$sg'(T, _, A, O) :-
    atomic(T),
    !,
    O = A.
'$sg'(T, E, A, O) :-
    var(T),
    !,
    (   '$sm'(T, E)
    ->  O = A
    ;   O = [T|A]
    ).
'$sg'(T, E, A, O) :-
    '$sh'(T, 1, E, A, O),
    !.

% '$sh'(Term, N, Excl, Acc, Out): the walk of the arguments of Term from the N-th on.
'$sh'(T, N, E, A, O) :-
    arg(N, T, X),
    !,
    '$sg'(X, E, A, M),
    N1 is N + 1,
    '$sh'(T, N1, E, M, O).
'$sh'(_, _, _, A, A).

% '$sm'(X, List): X is identical to an element of List.
'$sm'(X, [Y|_]) :-
    X == Y,
    !.
'$sm'(X, [_|T]) :-
    '$sm'(X, T).

% '$sr'(W, Entries, Bag): the groups of Entries one per solution: the first entry's
% witness picks every later entry whose witness unifies with it.
'$sr'(W, [[T1|W1]|Rest], B) :-
    '$ss'(Rest, Same, Others, W1),
    '$st'(W, W1, [T1|Same], Others, B).

% '$ss'(Entries, Same, Others, W1): the templates of the entries whose witness unifies
% with W1, and the other entries, both in order.
'$ss'([[V|W]|L], [V|S], O, W) :-
    !,
    '$ss'(L, S, O, W).
'$ss'([E|L], S, [E|O], W) :-
    !,
    '$ss'(L, S, O, W).
'$ss'([], [], [], _).

% '$st'(W, W1, Group, Others, Bag): this group, then on backtracking the next ones; the
% last group leaves no choice point.
'$st'(W, W1, G, [], B) :-
    !,
    W = W1,
    B = G.
'$st'(W, W1, G, _, B) :-
    W = W1,
    B = G.
'$st'(W, _, _, O, B) :-
    '$sr'(W, O, B).
