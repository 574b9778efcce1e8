% A directive that raises a compiler message of level 2, then one of level 3.
:- module(l2).
p(1).
:- call('_orv', '$pEmessage'(2, 'No public name in module ', l2)).
