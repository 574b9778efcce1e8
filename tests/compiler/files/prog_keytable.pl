% First-argument dispatch over many constant keys, which looks the key up in a table:
% atoms and small integers, negative ones among them, a key of two clauses, clauses of
% a variable there, and a predicate with a structure among its keys, which tests them.
:- module(prog_keytable).
:- public lex/2, mixed/2.
lex(a, 1).
lex(b, 2).
lex(c, 3).
lex(d, 4).
lex(e, 5).
lex(f, 6).
lex(g, 7).
lex(h, 8).
lex(3, 9).
lex(X, any(X)).
lex(a, 10).
lex(-5, m).
mixed(a, 1).
mixed(b, 2).
mixed(c, 3).
mixed(d, 4).
mixed(e, 5).
mixed(f, 6).
mixed(g, 7).
mixed(h, 8).
mixed(i(_), 9).
mixed(i, 10).
