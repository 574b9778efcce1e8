% Consulted, the report of an undefined call in an if-then's condition copies the goal
% four levels deep, as for any goal a control construct calls: "*** Undefined predicate
% call in missing([0,a,_|h(?,?)])". Compiled (compact and fastcode), the condition runs
% in line and the report shares the clause's values whole: missing([0,a,_|h(a,a)]).
% Query: p2(0).
:- module(undefined_call_in_condition).
:- public p2/1.
p2(0) :-
    p3(_, a).
p3(Y, _) :-
    Y = h(a, a),
    (   missing([0, a, _|Y])
    ->  true
    ).
