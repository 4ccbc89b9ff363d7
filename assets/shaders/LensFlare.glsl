// A lens flare's glow: "_Color" (its alpha as strength) falling off from the centre of the quad to
// nothing at its rim, added to the image. Depth is tested but not written: near geometry covers it.
#queue transparent
#blend one one
#zwrite off
#cull off
VARYING vec2 v_Offset; // -1..1 across the quad
uniform vec4 _Color = vec4(1.0);

#vertex
void main() {
    v_Offset = a_UV * 2.0 - 1.0;
    gl_Position = u_Projection * u_View * u_Model * vec4(a_Position, 1.0);
}
#fragment
void main() {
    float glow = max(1.0 - length(v_Offset), 0.0);
    FragColor = vec4(_Color.rgb * (_Color.a * glow * glow), 1.0);
}
