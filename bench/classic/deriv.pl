% deriv.pl: symbolic differentiation of four expressions with respect to x.
bench_name(deriv).
bench_count(20000).
bench_once([A,B,C,D]) :-
    d((x+1)*((x^2+2)*(x^3+3)), x, A),
    d(((((((((x/x)/x)/x)/x)/x)/x)/x)/x)/x, x, B),
    d(log(log(log(log(log(log(log(log(log(log(x)))))))))), x, C),
    d(((((((((x*x)*x)*x)*x)*x)*x)*x)*x)*x, x, D).
bench_expect(E) :-
    deriv_answer(E).

d(U+V, X, DU+DV) :-
    !,
    d(U, X, DU),
    d(V, X, DV).
d(U-V, X, DU-DV) :-
    !,
    d(U, X, DU),
    d(V, X, DV).
d(U*V, X, DU*V+U*DV) :-
    !,
    d(U, X, DU),
    d(V, X, DV).
d(U/V, X, (DU*V-U*DV)/(^(V,2))) :-
    !,
    d(U, X, DU),
    d(V, X, DV).
d(^(U,N), X, DU*N*(^(U,N1))) :-
    !,
    integer(N),
    N1 is N - 1,
    d(U, X, DU).
d(-U, X, -DU) :-
    !,
    d(U, X, DU).
d(exp(U), X, exp(U)*DU) :-
    !,
    d(U, X, DU).
d(log(U), X, DU/U) :-
    !,
    d(U, X, DU).
d(X, X, 1) :-
    !.
d(_, _, 0).

deriv_answer([
    (1+0)*((x^2+2)*(x^3+3))+(x+1)*((1*2*x^1+0)*(x^3+3)+(x^2+2)*(1*3*x^2+0)),
    (((((((((1*x-x*1)/x^2*x-x/x*1)/x^2*x-x/x/x*1)/x^2*x-x/x/x/x*1)/x^2*x-x/x/x/x/x*1)/x^2*x
        -x/x/x/x/x/x*1)/x^2*x-x/x/x/x/x/x/x*1)/x^2*x-x/x/x/x/x/x/x/x*1)/x^2*x
        -x/x/x/x/x/x/x/x/x*1)/x^2,
    1/x/log(x)/log(log(x))/log(log(log(x)))/log(log(log(log(x))))/log(log(log(log(log(x)))))
        /log(log(log(log(log(log(x))))))/log(log(log(log(log(log(log(x)))))))
        /log(log(log(log(log(log(log(log(x))))))))/log(log(log(log(log(log(log(log(log(x))))))))),
    ((((((((1*x+x*1)*x+x*x*1)*x+x*x*x*1)*x+x*x*x*x*1)*x+x*x*x*x*x*1)*x+x*x*x*x*x*x*1)*x
        +x*x*x*x*x*x*x*1)*x+x*x*x*x*x*x*x*x*1)*x+x*x*x*x*x*x*x*x*x*1]).
