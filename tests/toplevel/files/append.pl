% A program to list: its clauses keep the variable names of this text.
app([], List, List).
app([Head|Tail], List, [Head|Rest]) :-
    app(Tail, List, Rest).
rev(Xs, Ys) :-
    rev(Xs, [], Ys).
rev([], Acc, Acc).
rev([X|Xs], Acc, Ys) :-
    app([X], Acc, Acc1),
    rev(Xs, [X|Acc1], _Unused),
    (   Ys = Acc1
    ;   true
    ).
