% Fixed: compiled code copies a disjunction's or negation's goal for the report as the
% interpreter copies the term the construct calls; the consulted reports below are the
% right ones (culprits.cases).
% Consulted, the error report of an arithmetic error inside a disjunction or a negation
% shows the arguments of a compound nested in the culprit as ?: e3(Q) reports "*** Invalid
% arithmetic expression in h([_,a,?|?],a) is a" where compiled code shows h([_,a,a],a);
% e1(Q) reports
% "*** Invalid arithmetic expression in a-a//[f(?,?)]>a", e2(Q) "... in _ is
% a/(_-ball(a,f(?,?)))". Compiled (compact and fastcode) the culprit is shown whole:
% a-a//[f(b,4611686018427387904)]>a and _ is a/(_-ball(a,f(a,0))). The consulted report
% also shows a number of the expression as a variable at times: (-3)-(-3) as _-_, 5=<_
% as _=<_.
% Queries: e3(Q), e1(Q), e2(Q).
:- module(culprit_inner_arguments).
:- public e1/1, e2/1, e3/1.
e1(a) :-
    findall(f(b,4611686018427387904), true, X),
    ( (a - (a // X)) > a
    ;   true
    ).
e2(a) :-
    Y = ball(a,f(a,0)),
    \+ ( Z is (a / (Z - Y)) ).
e3(a) :-
    \+ ( X = h([_,a,a],a),
         X is a ).
