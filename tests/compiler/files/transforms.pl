% The clauses whose bodies pass 0 transforms, one predicate each.
:- module(t).
conj :- a, (b ; c), d.
ite(X) :- (q(X) -> r ; s(Y)).
inline :- \+ X = a.
neg :- \+ q.
notneg(X) :- not q(X).
nested :- (a ; b ; c).
varbody(G) :- G.
innerneg(X) :- (\+ q(X), r ; s).
write(X) :- q(X).
test(X) :- \+ (atom(X), X @< b).
