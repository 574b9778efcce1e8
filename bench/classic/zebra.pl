% zebra.pl: the five houses puzzle: who keeps the zebra and who drinks water.
bench_name(zebra).
bench_count(75).
bench_once([Z, W]) :-
    houses(Z, W).
bench_expect([japanese, norwegian]).

houses(Zebra, Water) :-
    Hs = [h(_, norwegian, _, _, _), _, h(_, _, _, milk, _), _, _],
    in(h(red, english, _, _, _), Hs),
    in(h(_, spanish, dog, _, _), Hs),
    in(h(green, _, _, coffee, _), Hs),
    in(h(_, ukrainian, _, tea, _), Hs),
    right_of(h(green, _, _, _, _), h(ivory, _, _, _, _), Hs),
    in(h(_, _, snails, _, winston), Hs),
    in(h(yellow, _, _, _, kools), Hs),
    next_to(h(_, _, _, _, chesterfield), h(_, _, fox, _, _), Hs),
    next_to(h(_, _, _, _, kools), h(_, _, horse, _, _), Hs),
    in(h(_, _, _, orange_juice, lucky), Hs),
    in(h(_, japanese, _, _, parliament), Hs),
    next_to(h(_, norwegian, _, _, _), h(blue, _, _, _, _), Hs),
    in(h(_, Zebra, zebra, _, _), Hs),
    in(h(_, Water, _, water, _), Hs).

in(X, [X|_]).
in(X, [_|T]) :-
    in(X, T).

right_of(A, B, [B, A|_]).
right_of(A, B, [_|T]) :-
    right_of(A, B, T).

next_to(A, B, L) :-
    right_of(A, B, L).
next_to(A, B, L) :-
    right_of(B, A, L).
