% Reconsulted by nested_outer.pl.
r(1).
q(0).
