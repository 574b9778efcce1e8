:- module(l3).
p(1).
:- call('_orv', '$pEmessage'(3, 'Too complex term', f(_))).
