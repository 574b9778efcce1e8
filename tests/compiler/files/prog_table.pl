% Fact tables of predicates of declared modes: looked up once from the row of an input
% key (constants of every kind in the rows); keys all different but maybe unbound; keys
% that repeat, with a cut in the last fact; a sub-argument's keys; two arguments whose
% keys repeat, and two whose keys do not. Four facts are announced but keep clause code,
% as do too few facts, a fact with a variable and a rule among the facts.
:- module(prog_table).
:- public color/2, code/2, pick/2, rep/2, sub/2, pair/3, few/1, four/1, open/2,
          mixed/2, wide/3.
:- mode color(+, -).
:- mode code(+, -).
:- mode pick(?, -).
:- mode rep(+, ?).
:- mode sub(+, -).
:- mode pair(?, ?, -).
:- mode few(+).
:- mode four(?).
:- mode open(+, -).
:- mode mixed(+, -).
:- mode wide(?, ?, -).
color(red, 1).
color(green, 2).
color(blue, 3).
color(white, 4).
color(black, 5).
code(a, 1.5).
code(b, 36028797018963968).
code(c, "str").
code(d, f(g(x), [1, 2])).
code(e, 'it''s').
code(f, -8388608).
pick(a, 1).
pick(b, 2).
pick(c, 3).
pick(d, 4).
pick(e, 5).
pick(f(x), 6).
rep(a, 1).
rep(b, 2).
rep(a, 3).
rep(c, 4).
rep(7, 5).
rep(a, 6) :-
    !.
sub(f(a), 1).
sub(f(b), 2).
sub(g(c), 3).
sub(f(d), 4).
sub(h(e), 5).
pair(a, x, 1).
pair(b, y, 2).
pair(c, x, 3).
pair(d, z, 4).
pair(e, w, 5).
pair(a, y, 6).
few(a).
few(b).
few(c).
four(a).
four(b).
four(c).
four(d).
open(a, 1).
open(b, 2).
open(c, _).
open(d, 4).
open(e, 5).
mixed(a, 1).
mixed(b, 2).
mixed(c, 3).
mixed(d, 4).
mixed(e, X) :-
    X = 5.
wide(1, a, aa).
wide(2, b, bb).
wide(3, c, cc).
wide(4, d, dd).
wide(5, e, ee).
wide(6, f, ff).
wide(7, g, gg).
