// The vertex stage of mesh shaders: world position, normal, scaled uv and vertex colour.
VARYING vec3 v_WorldPos;
VARYING vec3 v_LocalPos;
VARYING vec3 v_Normal;
VARYING vec2 v_UV;
VARYING vec4 v_Color;

uniform sampler2D _MainTex;
uniform vec4 _MainTex_ST = vec4(1.0, 1.0, 0.0, 0.0);
uniform vec4 _Color = vec4(1.0);

#ifdef VERTEX
void main() {
    vec4 world = u_Model * vec4(a_Position, 1.0);
    v_WorldPos = world.xyz;
    v_LocalPos = a_Position;
    v_Normal = u_NormalMatrix * a_Normal;
    v_UV = a_UV * _MainTex_ST.xy + _MainTex_ST.zw;
    v_Color = a_Color;
    gl_Position = u_Projection * u_View * world;
}
#endif

vec4 Albedo() { return texture(_MainTex, v_UV) * _Color * v_Color; }
