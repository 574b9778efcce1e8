% Source terms shaped like the compiler's own operands: in heads, in bodies, nested,
% ground and not, under a negation, as a goal to call, and atoms spelled as the
% compiler spells the terms it renames.
:- module(prog_operands).
:- public lit/1, unify/2, head/2, nested/1, neg/1, called/1, spelled/2, w/1, '$Var'/1.
lit(X) :-
    X = '$Var'(+).
unify(M, X) :-
    M == 0,
    X = '$Var'(_),
    !.
unify(_, none).
head('$Tmp'(X), X).
head('$Const'(a, b), two).
head('$Lab'(-1), lab).
nested(f('$Ref'(g('$Name'(1))), ['$Func'(x)|'$Exec'(halt)], '$Cexpr'(Y), Y)).
neg(X) :-
    \+ X = '$Gstack'(0),
    X = '$Lstack'(1).
called(X) :-
    G = w('$Rval'(X)),
    call(G).
spelled('$src$a', X) :-
    X = '$src$'('$src$Var'(1)).
w('$Rval'(X)) :-
    X = '$Deref'('$Fresh'([])).
'$Var'(X) :-
    X = '$Var'(1).
