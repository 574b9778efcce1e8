% Fact-only predicates of every kind of constant, compiled and consulted by
% same_answers.pl: atoms, integers at the edges of the immediate range and beyond,
% floats, code lists, nested structures, lists, and variables repeated and shared in
% heads, and arguments declared bound (+) or unbound (-) on entry.
:- module(facts).
:- public atoms/1, ints/1, bigs/1, floats/1, codes/1, nest/1, lists/1, rep/2, shared/2,
   deep/3, anon/2, mixed/2, unit/0, key/2, out/2.
:- mode key(+, ?), out(?, -).
atoms(a).
atoms([]).
atoms('hello world').
atoms('it''s').
atoms(',').
atoms('.').
ints(0).
ints(1).
ints(-1).
ints(36028797018963967).
ints(-36028797018963967).
ints(-36028797018963968).
ints(36028797018963968).
bigs(9223372036854775807).
bigs(-9223372036854775807).
bigs(9223372036854775808).
bigs(-123456789012345678901234567890).
floats(0.0).
floats(1.5).
floats(-2.25e-10).
floats(1.0e300).
codes("").
codes("abc").
codes("a\"b").
nest(f(a)).
nest(f(g(h(1)), [x])).
nest(f(X, g(Y), X, Y)).
nest(s(1.5, 36028797018963968, "q")).
nest((a, b)).
lists([]).
lists([1]).
lists([a, b|c]).
lists([[1, 2], [], [f(x)]]).
lists([X, Y, X|Y]).
rep(X, X).
rep(f(X), g(X)).
shared(p(X, Y), q(Y, X)).
shared([X|T], T-X).
deep(X, f(X, Y), Y).
deep(1, 2, 3).
deep(a, b, a).
anon(_, a).
anon(f(_, _), _).
mixed(1, one).
mixed(one, 1).
mixed(f(1), [1]).
mixed(2.0, two).
unit.
key(a, 1).
key(f(x, Y), Y).
key(f(g(1), z), 2).
key([1|T], T).
key(2.5, float).
key(36028797018963968, big).
out(a, 1).
out(b, f(X, X)).
out(c, [_|_]).
