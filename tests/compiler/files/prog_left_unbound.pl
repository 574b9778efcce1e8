% Builtins that may leave an argument as it was: after findall/3 its template and goal,
% after copy_term/2 both sides, after setval/2 the value and after recorded/3 the term
% can still be variables, so a disjunction called after them must not take them for
% bound (it would test them instead of binding them).
:- module(prog_left_unbound).
:- public after_findall/1, after_copy/2, after_setval/1, after_recorded/1, after_occurs/2.
after_findall(X) :-
    findall(X, true, _),
    (   call(true),
        X = f(c)
    ;   X = second
    ).
after_copy(X, Y) :-
    copy_term(X, Y),
    (   call(true),
        Y = f(c)
    ;   Y = second
    ).
after_setval(X) :-
    setval(left_unbound, X),
    (   call(true),
        X = f(c)
    ;   X = second
    ).
after_recorded(X) :-
    recorda(left_unbound, _, _),
    recorded(left_unbound, X, _),
    (   call(true),
        X = f(c)
    ;   X = second
    ).
after_occurs(X, Y) :-
    unify_with_occurs_check(X, Y),
    (   call(true),
        Y = f(c)
    ;   Y = second
    ).
